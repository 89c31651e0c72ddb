// The pan over a composed slide larger than the screen, run through the dispatch: where the picture
// stands in every frame, the part in view at the end, and drawing kept inside the slide's focus.
#include "TransitionTestSupport.h"

#include "transitions/PixelOps.h"
#include "transitions/ScaledCopy.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;

constexpr int W = 160, H = 120;

struct PanCase {
    TTEEffectDirection direction;
    int style;
    QSize picture;
    QPoint endsAt; // the picture's top-left when the pan ends
};

// Pictures 1.5 times the screen along the pan.
const PanCase kCases[] = {
    {tedLeft, 0, {240, H}, {-80, 0}}, {tedLeft, 1, {240, H}, {-80, 0}}, {tedRight, 0, {240, H}, {0, 0}},
    {tedRight, 1, {240, H}, {0, 0}},  {tedDown, 0, {W, 180}, {0, 0}},   {tedDown, 1, {W, 180}, {0, 0}},
    {tedUp, 0, {W, 180}, {0, -60}},   {tedUp, 1, {W, 180}, {0, -60}},
};

// The picture's top-left at position p: it enters at the starting edge, far end first.
QPoint pictureAt(const PanCase& c, int p) {
    switch (c.direction) {
    case tedRight:
        return {p - c.picture.width(), 0};
    case tedDown:
        return {0, p - c.picture.height()};
    case tedUp:
        return {0, H - p};
    default:
        return {W - p, 0};
    }
}

// Style 1 pushes the old screen ahead of the picture.
QPoint oldScreenAt(const PanCase& c, int p) {
    switch (c.direction) {
    case tedRight:
        return {p, 0};
    case tedDown:
        return {0, p};
    case tedUp:
        return {0, -p};
    default:
        return {-p, 0};
    }
}

TEST(Pan, MovesTheLargePictureUntilItsDirectionsPartIsInView) {
    for (const PanCase& c : kCases) {
        test::VirtualClockScope clock;
        const QImage old = test::oldPicture(W, H),
                     big = test::newPicture(c.picture.width(), c.picture.height());
        TTransition transition;
        transition.TransitionNumber = quint8(166 + c.style);
        transition.Direction = c.direction;
        transition.Milliseconds = 1000;
        const test::RecordedRun run = test::recordRun(transition, old, big);
        QImage expectedEnd = old.copy();
        drawPlaced(big, c.endsAt, expectedEnd, expectedEnd.rect());
        EXPECT_EQ(run.finalScreen, expectedEnd) << c.direction << " style " << c.style;
        ASSERT_GE(run.frames.size(), 3u);
        for (const test::PresentedFrame& f : run.frames) {
            const bool horizontal = c.direction == tedLeft || c.direction == tedRight;
            EXPECT_EQ(f.info.units, horizontal ? c.picture.width() : c.picture.height());
            if (f.info.position >= f.info.units) continue; // the final copy
            QImage expected = old.copy();
            if (c.style == 1) drawPlaced(old, oldScreenAt(c, f.info.position), expected, expected.rect());
            drawPlaced(big, pictureAt(c, f.info.position), expected, expected.rect());
            ASSERT_EQ(f.screen, expected) << c.direction << " style " << c.style << " at " << f.info.position;
        }
    }
}

TEST(Pan, DrawsOnlyInsideTheSlidesFocus) {
    test::VirtualClockScope clock;
    const QImage old = test::oldPicture(W, H), big = test::newPicture(240, H);
    TSlide slide;
    slide.ScreenFocusRect = TRectI{20, 10, 140, 100};
    slide.Transition.TransitionNumber = 167;
    slide.Transition.Milliseconds = 500;
    const test::RecordedRun run = test::recordRun(slide.Transition, old, big, 1000000 / 60, &slide);
    ASSERT_GE(run.frames.size(), 3u);
    const QRect focus(20, 10, 120, 90);
    const QRegion outside = QRegion(old.rect()) - focus;
    for (const test::PresentedFrame& f : run.frames)
        for (const QRect& r : outside)
            ASSERT_EQ(test::differingPixels(f.screen, old, r), 0) << f.info.position;
    // Inside, the focus ends on the big picture's right part, shifted by its surplus of 80 columns.
    QImage expected = old.copy();
    copyRect(big, focus.translated(80, 0), expected, focus.topLeft());
    EXPECT_EQ(run.finalScreen, expected);
}

} // namespace
} // namespace lumi::transitions
