#pragma once
// Progress of an export for the person waiting: a bar redrawn in place on a terminal, otherwise a
// plain line now and then (a log keeps them all).
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace lumi::exporter {

// One line: show time exported of the total, the speed against real time and the time left.
// `totalMs` < 0: the total is not known (then no bar and no time left); `rate` <= 0: not yet known.
QString progressLine(qint64 doneMs, qint64 totalMs, double rate, bool bar);

class ExportProgress {
public:
    ExportProgress(FILE* to, bool terminal, qint64 totalMs);
    // The show's virtual time reached `showMs` after `elapsedMs` of real time.
    void update(qint64 showMs, qint64 elapsedMs);
    void finish(qint64 showMs, qint64 elapsedMs);

private:
    void print(qint64 showMs, qint64 elapsedMs);

    FILE* m_to;
    bool m_terminal;
    qint64 m_totalMs;
    qint64 m_lastPrintMs = -1; // real time of the last line
};

} // namespace lumi::exporter
