// The progress line: share of the total, speed against real time, time left at that speed.
#include "export/ExportProgress.h"

#include <gtest/gtest.h>

using lumi::exporter::progressLine;

TEST(ExportProgress, LineShowsShareRateAndTimeLeft) {
    struct Case {
        qint64 doneMs, totalMs;
        double rate;
        bool bar;
        const char* wanted;
    };
    const Case cases[] = {
        // 90 s of show left at twice real time: 45 s left.
        {30000, 120000, 2.0, false, "0:30 of 2:00 (25%), 2.0x real time, 0:45 left"},
        {30000, 120000, 2.0, true,
         "[#######-----------------------] 0:30 of 2:00 (25%), 2.0x real time, 0:45 left"},
        // Nothing measured yet: no rate and no estimate.
        {0, 61000, 0.0, false, "0:00 of 1:01 (0%)"},
        // The total unknown: only what is done and the speed.
        {75000, -1, 3.24, true, "1:15 exported, 3.2x real time"},
        // Past an estimated total the share stays at 100 %.
        {13000, 12000, 1.0, true,
         "[##############################] 0:13 of 0:12 (100%), 1.0x real time, 0:00 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressLine(c.doneMs, c.totalMs, c.rate, c.bar).toStdString(), c.wanted);
}
