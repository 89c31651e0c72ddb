// Every catalogue row of the slide, roll, pan and float animates and ends on the new picture, also
// on frames of one pixel or of odd sizes, with regions outside the frame or empty, and with a pan
// picture smaller than the frame.
#include "TransitionTestSupport.h"

#include "transitions/PixelOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace lumi::transitions {
namespace {

using namespace show;

const quint8 kRows[] = {150, 164, 166, 167, 168, 169};

// The float of style 1 crosses the frame and ends its frames on the old screen; the control then
// shows the new picture.
bool endsFramesOnTheOldScreen(quint8 number) {
    return number == 169;
}

TEST(MovingKindsRows, AnimateAndEndOnTheNewPicture) {
    for (quint8 number : kRows) {
        test::VirtualClockScope clock;
        const QImage old = test::oldPicture(160, 120), next = test::newPicture(160, 120);
        TTransition transition;
        transition.TransitionNumber = number;
        transition.Milliseconds = 400;
        const test::RecordedRun run = test::recordRun(transition, old, next, 1000000 / 30);
        std::vector<QImage> distinct;
        for (const test::PresentedFrame& f : run.frames)
            if (std::find(distinct.begin(), distinct.end(), f.screen) == distinct.end())
                distinct.push_back(f.screen);
        EXPECT_GE(distinct.size(), 3u) << int(number);
        EXPECT_EQ(run.finalScreen, next) << int(number);
        EXPECT_EQ(run.frames.back().screen, endsFramesOnTheOldScreen(number) ? old : next) << int(number);
    }
}

struct BadCase {
    const char* name;
    QSize frame;
    std::optional<QRect> region; // lent to floats
    QSize panPicture;            // the composed slide a pan is handed; the others get the frame's size
};

const BadCase kBadCases[] = {
    {"one pixel", {1, 1}, std::nullopt, {1, 1}},
    {"odd sizes", {7, 5}, std::nullopt, {11, 5}},
    {"odd sizes with a region", {9, 7}, QRect(2, 1, 3, 5), {9, 13}},
    {"region outside the frame", {40, 30}, QRect(100, 100, 10, 10), {40, 30}},
    {"region partly outside", {40, 30}, QRect(30, -5, 20, 50), {40, 30}},
    {"empty region", {40, 30}, QRect(), {40, 30}},
    {"pan picture smaller than the frame", {40, 30}, std::nullopt, {25, 20}},
    {"pan picture narrower but taller", {40, 30}, std::nullopt, {30, 45}},
};

TEST(MovingKindsRows, BadInputEndsOnTheNewPicture) {
    for (const BadCase& c : kBadCases) {
        for (quint8 number : kRows) {
            for (TTEEffectDirection d : {tedRight, tedLeft, tedDown, tedUp}) {
                test::VirtualClockScope clock;
                const bool pan = number == 166 || number == 167;
                const QSize size = pan ? c.panPicture : c.frame;
                const QImage old = test::oldPicture(c.frame.width(), c.frame.height());
                const QImage next = test::newPicture(size.width(), size.height());
                const QRegion region = c.region ? QRegion(*c.region) : QRegion();
                TTransition transition;
                transition.TransitionNumber = number;
                transition.Direction = d;
                transition.Milliseconds = 300;
                transition.Region = c.region ? &region : nullptr;
                const test::RecordedRun run = test::recordRun(transition, old, next);
                // A pan's picture goes into the control shifted by its surplus over the frame (none
                // towards tedRight and tedDown); where it does not reach, the old picture stays.
                QPoint surplus(0, 0);
                if (pan && d == tedUp) surplus.setY(next.height() - old.height());
                if (pan && d == tedLeft) surplus.setX(next.width() - old.width());
                QImage expected = old.copy();
                copyRect(next, old.rect().translated(surplus), expected, QPoint(0, 0));
                EXPECT_EQ(run.finalScreen, expected)
                    << c.name << ", row " << int(number) << ", direction " << d;
                if (!run.frames.empty() && !endsFramesOnTheOldScreen(number)) {
                    EXPECT_EQ(run.frames.back().screen, expected) << c.name << ", row " << int(number);
                }
            }
        }
    }
}

} // namespace
} // namespace lumi::transitions
