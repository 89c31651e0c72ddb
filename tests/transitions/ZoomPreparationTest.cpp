// The zoom as the player runs it: its data come from the slide before, composed with captions only.
#include "TransitionTestSupport.h"

#include "show/SlideShow.h"
#include "transitions/Zoom.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

using namespace show;

// A show designed at the screen's size (800 x 600): a 100 x 50 picture framed with a 5-pixel border,
// a caption over its top-left corner, then a slide that zooms into it.
struct ZoomIntoThePreviousSlide : ::testing::Test {
    void SetUp() override {
        slideShow.DesignSize = {800, 600};
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(qRgb(30, 160, 60));
        const QString path = dir.filePath(QStringLiteral("previous.png"));
        ASSERT_TRUE(picture.save(path));
        previous = new TSlide(&slideShow);
        previous->FileName = path;
        previous->FrameWidth = 100;
        previous->FrameHeight = 50;
        previous->BorderWidth = 5;
        TSlideCaption& caption = previous->addCaption();
        caption.Lines = {QStringLiteral("Hi")};
        caption.Left = 350;
        caption.Top = 275;
        previous->InsertSlide(slideShow, 0);
        next = new TSlide(&slideShow);
        next->Transition.TransitionNumber = 170;
        next->Transition.Milliseconds = 400;
        next->ZoomTarget = 20;
        next->ZoomOrigin = {30, 40};
        next->InsertSlide(slideShow, 1);
        slideShow.LastPicture = std::make_unique<QImage>(test::newPicture(100, 100));
    }
    test::VirtualClockScope clock;
    QTemporaryDir dir;
    gfx::ImageList thumbnails;
    TSlideShow slideShow{nullptr, &thumbnails};
    TSlide* previous = nullptr; // owned by the show
    TSlide* next = nullptr;
};

TEST_F(ZoomIntoThePreviousSlide, DrawsInThePreviousPictureFrameLessItsBorderAroundItsCaptions) {
    const QImage old = test::oldPicture(800, 600);
    const test::RecordedRun run = test::recordRun(next->Transition, old, test::newPicture(800, 600), 1000000 / 60, next);
    ASSERT_EQ(run.description, "Zoom");
    ASSERT_GE(run.frames.size(), 3u);
    const QRegion* kept = next->Transition.ZoomRegion();
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isEmpty());
    // The centred picture frame is (350, 275) 100 x 50; less the border, (355, 280) to (445, 320).
    const QRect zoomRect(355, 280, 90, 40);
    // The caption reaches into the zoom rectangle: that part stays as it was.
    EXPECT_FALSE((*kept & zoomRect).isEmpty()) << kept->boundingRect().x() << "," << kept->boundingRect().y() << " "
                                               << kept->boundingRect().width() << "x" << kept->boundingRect().height();
    const QRegion drawn = QRegion(zoomRect) - *kept;
    for (const auto& frame : run.frames)
        for (const QRect& r : QRegion(old.rect()) - drawn)
            ASSERT_EQ(test::differingPixels(frame.screen, old, r), 0) << r.x() << "," << r.y();
    EXPECT_GT(test::differingPixels(run.finalScreen, old, zoomRect), 0);
    EXPECT_NE(run.finalScreen, test::newPicture(800, 600)); // the zoom's last frame stays
}

} // namespace
} // namespace lumi::transitions
