// A slide that enters with a pan, played headless with the real composition and transitions: it is
// composed larger than the screen and pans across it until its right part is in view.
#include "platform/Clock.h"
#include "player/HeadlessHost.h"
#include "player/PlayShow.h"
#include "show/SlideShow.h"
#include "support/PictureSlide.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::player {
namespace {

using namespace show;

// Every column of the picture has its own colour, so a frame tells which columns it shows.
QImage columnCoded(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, 40 + 100 * (x / 256), 200));
    return image;
}

TEST(PanSlide, ASlideLargerThanTheScreenPansToItsRightPart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = columnCoded(480, 240); // 1.5 times the screen's width
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(picture.save(path));

    TSlideShow show;
    show.DesignSize = {320, 240};
    show.AspectRatio = 0.75f;
    auto* first = new TSlide(&show);
    first->Background.Color = 0x000080;
    first->Additional_Time = 500;
    first->InsertSlide(show, 0);
    TSlide* wide = test::pictureSlide(show, path, QRect(0, 0, 480, 240));
    wide->Center = false;
    wide->Transition.TransitionNumber = 166;
    wide->Transition.Direction = tedLeft;
    wide->Transition.Milliseconds = 1000;
    wide->Additional_Time = 500;
    wide->InsertSlide(show, 1);

    struct Frame {
        QImage screen;
        qint64 ms;
    };
    std::vector<Frame> frames;
    HeadlessOptions options;
    options.screenSize = QSize(320, 240);
    options.aspectRatio = 0.75;
    options.frameCostUs = 1000000 / 60;
    options.frameSink = [&](const QImage& screen, qint64 ms) { frames.push_back({screen.copy(), ms}); };
    platform::VirtualClock clock;
    platform::setClock(&clock);
    {
        HeadlessHost host(options);
        PlayServices services;
        services.engines = realEngines();
        PlayShow(show, 0, nullptr, host, services);
    }
    platform::setClock(nullptr);

    // Where the picture's first column stands in each frame that shows it: it enters at the right
    // edge and moves left, out of view, in many steps.
    std::vector<int> firstColumnAt;
    for (const Frame& f : frames) {
        for (int x = 0; x < 320; ++x) {
            if (f.screen.pixel(x, 100) == picture.pixel(0, 100) &&
                f.screen.pixel(x, 100) != f.screen.pixel(319, 100)) {
                firstColumnAt.push_back(x);
                break;
            }
        }
    }
    ASSERT_GE(firstColumnAt.size(), 10u);
    EXPECT_GT(firstColumnAt.front(), 200);
    EXPECT_TRUE(std::is_sorted(firstColumnAt.rbegin(), firstColumnAt.rend()));
    // The pan ends on the picture's rightmost 320 columns.
    const QImage expectedEnd = picture.copy(160, 0, 320, 240);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().screen, expectedEnd);
}

} // namespace
} // namespace lumi::player
