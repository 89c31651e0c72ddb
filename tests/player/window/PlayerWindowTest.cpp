// The real player window on the offscreen platform, driven by key and mouse events.
#include "player/window/PlayerWindow.h"
#include "player/PlayerTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumi;
using namespace lumi::show;

namespace {

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

// A show that moves only when the viewer says so.
std::unique_ptr<TSlideShow> manualShow(int count) {
    auto show = test::makeShow(count, 0);
    for (int i = 0; i < count; ++i)
        show->slide(i)->Duration = sdEnterPressed;
    return show;
}

struct WindowRun {
    test::FakeComposer composer;
    test::FakeTransitions transitions;
    test::Recorder recorder;

    int play(TSlideShow& show, player::window::TSlidePrepForm& window) {
        player::PlayServices services;
        services.engines = {composer.fn(), transitions.fn()};
        services.observer = &recorder;
        return player::PlayShow(show, 0, nullptr, window, services);
    }
};

} // namespace

TEST(PlayerWindow, KeysDriveAShortShowToItsEnd) {
    auto show = manualShow(3);
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    QImage middle;
    QTimer::singleShot(400, &window, [&] { pressKey(&window, Qt::Key_Right); });
    QTimer::singleShot(700, &window, [&] { pressKey(&window, Qt::Key_1, Qt::KeypadModifier); });
    QTimer::singleShot(800, &window, [&] { pressKey(&window, Qt::Key_Return); });
    QTimer::singleShot(1100, &window, [&] { middle = window.grabScreen(); });
    QTimer::singleShot(1300, &window, [&] { pressKey(&window, Qt::Key_Right); });
    // A safety net: the window must have closed long before this.
    QTimer::singleShot(10000, &window, [&] { window.close(); });
    EXPECT_EQ(run.play(*show, window), 0);
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(run.recorder.closeEvent());
    EXPECT_LT(run.recorder.closeEvent()->ms - run.recorder.stepTimes()[0], 5000);
    // The slide on screen sits letterboxed between black bars.
    ASSERT_FALSE(middle.isNull());
    const QRect canvas = window.canvasRect();
    EXPECT_EQ(middle.pixel(canvas.center()), test::slideColour(3).rgb());
    if (canvas.top() > 0) {
        EXPECT_EQ(middle.pixel(canvas.center().x(), canvas.top() / 2), qRgb(0, 0, 0));
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(show->Playing());
}

TEST(PlayerWindow, PausePromptResumesAndEscStopsAtTheSlideOnScreen) {
    auto show = manualShow(4);
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    QString caption;
    QTimer::singleShot(400, &window, [&] { pressKey(&window, Qt::Key_Space); });
    QTimer::singleShot(700, &window, [&] {
        caption = window.promptCaption();
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == caption) button->click();
    });
    QTimer::singleShot(1000, &window, [&] { pressKey(&window, Qt::Key_Escape); });
    QTimer::singleShot(10000, &window, [&] { window.close(); });
    EXPECT_EQ(run.play(*show, window), 1);
    EXPECT_EQ(caption, QStringLiteral("Slide Show paused at Slide no. 1 slide0.png. Click here to resume."));
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1}));
}

TEST(PlayerWindow, KeyDuringTransitionIsHeldThenActs) {
    auto show = manualShow(3);
    show->slide(1)->Transition.Milliseconds = 1500;
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    QTimer::singleShot(400, &window, [&] {
        pressKey(&window, Qt::Key_Right);
        // Arrives while slide 1's transition runs.
        QTimer::singleShot(300, &window, [&] { pressKey(&window, Qt::Key_Right); });
    });
    QTimer::singleShot(3000, &window, [&] { pressKey(&window, Qt::Key_Escape); });
    QTimer::singleShot(10000, &window, [&] { window.close(); });
    EXPECT_EQ(run.play(*show, window), 2);
    ASSERT_GE(run.transitions.runs->size(), 2u);
    EXPECT_TRUE((*run.transitions.runs)[1].aborted);
    EXPECT_LT((*run.transitions.runs)[1].tookMs, 1500);
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1, 2}));
}

TEST(PlayerWindow, KeyTranslation) {
    using player::window::virtualKeyOf;
    EXPECT_EQ(virtualKeyOf(Qt::Key_Right, Qt::NoModifier), player::vk::Right);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Enter, Qt::KeypadModifier), player::vk::Return);
    EXPECT_EQ(virtualKeyOf(Qt::Key_1, Qt::KeypadModifier), player::vk::Numpad1);
    EXPECT_EQ(virtualKeyOf(Qt::Key_1, Qt::NoModifier), 0);
    EXPECT_EQ(virtualKeyOf(Qt::Key_P, Qt::ShiftModifier), player::vk::P);
}

TEST(PlayerWindow, VideoSlidePlaysInItsFrameUntilItEnds) {
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=red:duration=1:size=80x60:rate=10"), QStringLiteral("-c:v"),
                  QStringLiteral("mjpeg"), clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    auto show = test::makeShow(2, 300);
    TSlide& video = *show->slide(0);
    video.FileName = clip;
    video.Additional_Time = 200;
    video.FrameLeft = 10;
    video.FrameTop = 10;
    video.FrameWidth = 80;
    video.FrameHeight = 60;
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    QImage during;
    QTimer::singleShot(700, &window, [&] { during = window.grabScreen(); });
    QTimer::singleShot(10000, &window, [&] { window.close(); });
    run.play(*show, window);
    ASSERT_EQ(run.recorder.of("video-end").size(), 1u);
    const auto steps = run.recorder.stepTimes();
    ASSERT_EQ(steps.size(), 2u);
    // The video's second, then the slide's Additional_Time (real time: the window's timers may fire a
    // few milliseconds early, and a busy machine runs late).
    EXPECT_GE(steps[1] - steps[0], 1000 + 200 - 30);
    EXPECT_LT(steps[1] - steps[0], 4000);
    ASSERT_FALSE(during.isNull());
    const QPoint inFrame = window.canvasRect().topLeft() + QPoint(50, 40);
    const QColor c = during.pixelColor(inFrame);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);
}
