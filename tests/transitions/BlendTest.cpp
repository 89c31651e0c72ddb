// The blend: exact bytes at chosen levels and every frame of a run against the formula.
#include "TransitionTestSupport.h"

#include "transitions/PixelOps.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

// s + floor((t - s) * L / 256): the floor of -127.5 is -128, so both directions read 127 at 128.
TEST(Blend, BytesAtChosenLevels) {
    struct Case {
        uchar s, t;
        int level;
        uchar want;
    };
    const Case cases[] = {{0, 255, 128, 127}, {255, 0, 128, 127}, {0, 255, 255, 254}, {255, 0, 255, 0},
                          {10, 10, 77, 10},   {0, 255, 1, 0},     {255, 0, 1, 254},   {100, 200, 64, 125}};
    for (const Case& c : cases) {
        // Runs long enough for the wide path, at every alignment of the output, with a scalar head and tail.
        std::vector<uchar> s(101, c.s), t(101, c.t);
        for (size_t offset = 0; offset < 33; offset += 3) {
            std::vector<uchar> w(140, 0);
            blendBytes(s.data(), t.data(), w.data() + offset, s.size(), c.level);
            for (size_t i = 0; i < w.size(); ++i)
                ASSERT_EQ(w[i], i >= offset && i < offset + s.size() ? c.want : 0)
                    << int(c.s) << "->" << int(c.t) << " at " << c.level << ", byte " << i;
        }
    }
}

TEST(Blend, RunsTwoHundredFiftyFiveLevelsEachFrameByTheFormula) {
    test::VirtualClockScope clock;
    const QImage old = test::oldPicture(21, 13), next = test::newPicture(21, 13);
    show::TTransition transition;
    transition.TransitionNumber = 0;
    transition.Milliseconds = 1000;
    const test::RecordedRun run = test::recordRun(transition, old, next);
    ASSERT_EQ(run.description, "Alpha blend");
    ASSERT_GT(run.frames.size(), 10u);
    for (const test::PresentedFrame& frame : run.frames) {
        EXPECT_EQ(frame.info.units, 255);
        const int level = frame.info.position;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x) {
                const QRgb s = old.pixel(x, y), t = next.pixel(x, y);
                const auto channel = [&](int v0, int v1) { return v0 + ((v1 - v0) * level >> 8); };
                const QRgb want = qRgb(channel(qRed(s), qRed(t)), channel(qGreen(s), qGreen(t)),
                                       channel(qBlue(s), qBlue(t)));
                ASSERT_EQ(frame.screen.pixel(x, y), level >= 255 ? t : want) << "level " << level;
            }
    }
}

} // namespace
} // namespace lumi::transitions
