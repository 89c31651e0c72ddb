// The zoom: its rectangle list, its errors, and a run that keeps everything outside the zoom rectangle
// and inside the kept region, and leaves its last frame on the control.
#include "TransitionTestSupport.h"

#include "show/SlideShow.h"
#include "transitions/TransitionError.h"
#include "transitions/Zoom.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using show::TRectI;

// For a 20-wide detail at (40, 40) in 100 x 100, both margins are 40. Every side steps in by one
// per rectangle, giving 40 rectangles; the full picture itself is not in the list.
TEST(ZoomRectangles, SquareDetailInTheMiddleShrinksFromBothSides) {
    const auto rects = zoomRectangles(QSize(100, 100), 20, QPoint(40, 40));
    ASSERT_EQ(rects.size(), 40u);
    EXPECT_EQ(rects[0], (TRectI{1, 1, 99, 99}));
    EXPECT_EQ(rects[1], (TRectI{2, 2, 98, 98}));
    EXPECT_EQ(rects.back(), (TRectI{40, 40, 60, 60}));
}

TEST(ZoomRectangles, DetailAtTheLeftEdgeShrinksOnlyTheRightAndTheBottom) {
    // A detail at the origin has no left or top margin, so only the 150-pixel right margin is
    // consumed, one pixel per rectangle, ending at {0, 0, 50, 25}.
    const auto rects = zoomRectangles(QSize(200, 100), 50, QPoint(0, 0));
    ASSERT_EQ(rects.size(), 150u);
    int previousRight = 200, previousBottom = 100;
    for (const TRectI& r : rects) {
        EXPECT_EQ(r.Left, 0);
        EXPECT_EQ(r.Top, 0);
        // Right must drop by exactly one every step, starting from the picture's 200.
        EXPECT_EQ(r.Right, previousRight - 1);
        EXPECT_LE(r.Bottom, previousBottom);
        // Heights follow the picture's aspect, half the width, within a pixel.
        EXPECT_NEAR(r.Bottom, r.Right / 2.0, 1.0);
        previousRight = r.Right;
        previousBottom = r.Bottom;
    }
    EXPECT_EQ(rects.back(), (TRectI{0, 0, 50, 25}));
}

// Each of these is expected to give no rectangles: a detail past the right edge (90 + 20 > 100), a
// negative origin, a detail whose square-aspect height of 20 passes the bottom from 95, and width
// 0.
TEST(ZoomRectangles, DetailOutsideThePictureOrWithoutWidthRunsNoZoom) {
    EXPECT_TRUE(zoomRectangles(QSize(100, 100), 20, QPoint(90, 10)).empty());
    EXPECT_TRUE(zoomRectangles(QSize(100, 100), 20, QPoint(-1, 10)).empty());
    EXPECT_TRUE(zoomRectangles(QSize(100, 100), 20, QPoint(10, 95)).empty());
    EXPECT_TRUE(zoomRectangles(QSize(100, 100), 0, QPoint(10, 10)).empty());
    // A detail as large as the picture gives a single rectangle, the whole picture.
    EXPECT_EQ(zoomRectangles(QSize(100, 50), 100, QPoint(0, 0)), (std::vector<TRectI>{{0, 0, 100, 50}}));
}

// The bitmap is checked before the zoom rectangle. The first call fails on the missing bitmap;
// once the bitmap is set, the second call fails on the rectangle. FAIL() is reached only if
// Initialize returns.
TEST(Zoom, MissingDataFailsWithItsTexts) {
    TZoomTransition zoom;
    QImage canvas(8, 8, QImage::Format_RGB32);
    TTETransitionData data;
    data.frameCanvas = &canvas;
    data.width = data.height = 8;
    try {
        zoom.Initialize(data);
        FAIL();
    } catch (const TransitionError& e) {
        EXPECT_STREQ(e.what(), "Bitmap to be zoomed not provided for Zoom transition.");
    }
    const QImage picture = test::oldPicture(8, 8);
    zoom.bitmapToZoom = &picture;
    try {
        zoom.Initialize(data);
        FAIL();
    } catch (const TransitionError& e) {
        EXPECT_STREQ(e.what(), "ZoomRectangle must be provided for Zoom transition.");
    }
}

struct ZoomFixture : ::testing::Test {
    test::VirtualClockScope clock;
    const QImage oldScreen = test::oldPicture(80, 60);
    const QImage next = test::newPicture(80, 60);
    // Mirrored so the zoomed picture differs from next. The kept region lies inside the zoom
    // rectangle set below, so both it and the rest of the screen must stay old.
    QImage zoomed = test::newPicture(40, 30).mirrored(true, false);
    QRegion kept{QRect(12, 12, 6, 4)};
    show::TTransition transition;

    // The hook gets the effect created by RunTransitionWith; an ASSERT inside the lambda only
    // leaves the lambda, while the failure is still recorded. With withData false, the effect gets
    // none of its data.
    test::RecordedRun runZoom(bool withData) {
        transition.TransitionNumber = 170;
        transition.Milliseconds = 500;
        return test::recordRun(transition, oldScreen, next, 1000000 / 60, nullptr, {}, [&](TTransitionEffect& e) {
            auto* zoom = dynamic_cast<TZoomTransition*>(&e);
            ASSERT_NE(zoom, nullptr);
            if (!withData)
                return;
            zoom->bitmapToZoom = &zoomed;
            zoom->zoomWidth = 10;
            zoom->zoomOrigin = QPoint(20, 10);
            // Right and Bottom are exclusive here: this is the QRect(10, 10, 40, 30) that the test
            // checks.
            zoom->zoomRect = TRectI{10, 10, 50, 40};
            zoom->keptRegion = &kept;
        });
    }
};

TEST_F(ZoomFixture, ChangesOnlyTheZoomRectangleLessTheKeptRegionAndEndsOnTheDetail) {
    const test::RecordedRun run = runZoom(true);
    ASSERT_EQ(run.description, "Zoom");
    ASSERT_GE(run.frames.size(), 5u);
    EXPECT_EQ(run.frames.front().info.units, 20); // the larger horizontal margin of the detail
    QRegion untouched(oldScreen.rect());
    // Every frame must match the old screen everywhere except the zoom rectangle less the kept
    // region.
    untouched -= QRegion(QRect(10, 10, 40, 30)) - kept;
    for (const auto& frame : run.frames)
        for (const QRect& r : untouched)
            ASSERT_EQ(test::differingPixels(frame.screen, oldScreen, r), 0) << "frame at " << frame.timeUs;
    // The last frame holds the detail (the last rectangle: (20, 10) 10 wide, 7 or 8 high from the
    // rounding) stretched over the zoom rectangle, and it stays on the control.
    const TRectI last = zoomRectangles(zoomed.size(), 10, QPoint(20, 10)).back();
    EXPECT_EQ(last.Left, 20);
    EXPECT_EQ(last.Right, 30);
    QImage want = oldScreen.copy();
    {
        QPainter painter(&want);
        painter.setClipRegion(QRegion(QRect(10, 10, 40, 30)) - kept);
        // Builds the expected last frame: the last rectangle's part of zoomed, 10 wide, scaled
        // over the zoom rectangle and clipped so kept pixels stay old.
        painter.drawImage(QRectF(10, 10, 40, 30), zoomed, QRectF(last.Left, last.Top, 10, last.Bottom - last.Top));
    }
    EXPECT_EQ(test::differingPixels(run.finalScreen, want, want.rect()), 0);
    // FinalFrameBitmap() and the last recorded frame must hold that same picture.
    EXPECT_EQ(test::differingPixels(FinalFrameBitmap(), want, want.rect()), 0);
    EXPECT_EQ(test::differingPixels(run.frames.back().screen, want, want.rect()), 0);
}

TEST_F(ZoomFixture, WithoutItsDataShowsThePlainNewPicture) {
    const test::RecordedRun run = runZoom(false);
    // Without its data the run records no frames and the surface ends on the new picture.
    EXPECT_TRUE(run.frames.empty());
    EXPECT_EQ(run.finalScreen, next);
}

TEST(Zoom, IntoTheFirstSlideDrawsNothing) {
    test::VirtualClockScope clock;
    show::TSlideShow slideShow;
    auto* slide = new show::TSlide(&slideShow); // the show owns it
    slide->InsertSlide(slideShow, 0);
    slide->Transition.TransitionNumber = 170;
    const QImage old = test::oldPicture(16, 16);
    const test::RecordedRun run = test::recordRun(slide->Transition, old, test::newPicture(16, 16), 1000, slide);
    // With no slide before it, the zoom draws nothing. Unlike the run without data, the screen
    // keeps the old picture.
    EXPECT_TRUE(run.frames.empty());
    EXPECT_EQ(run.finalScreen, old);
}

} // namespace
} // namespace lumi::transitions
