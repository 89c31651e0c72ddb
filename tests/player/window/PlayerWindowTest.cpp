// The real player window on the offscreen platform, driven by key and mouse events.
#include "player/window/PlayerWindow.h"
#include "player/PlayerTestSupport.h"
#include "support/MetafileWriter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace lumi;
using namespace lumi::show;

namespace {

// The modifiers go on both the press and the release.
void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

// A show that moves only when the viewer says so.
std::unique_ptr<TSlideShow> manualShow(int count) {
    auto show = test::makeShow(count, 0);
    // Each slide waits for Enter, so only keys move this show.
    for (int i = 0; i < count; ++i)
        show->slide(i)->Duration = sdEnterPressed;
    return show;
}

// Records a run and lets a test act when the player reaches a step, a pause or a video event: the
// input follows the show's own progress, never the wall clock. Actions run from the event loop, once
// the player has finished handling what it reported.
class Script final : public player::PlayerObserver {
public:
    // Every event is recorded at once; the optional hooks run later, and an unset hook is skipped.
    test::Recorder recorder;
    std::function<void(int index)> onStep;
    std::function<void()> onPause, onResume;
    std::function<void(const QString& what)> onVideo;

    void step(qint64 ms, int index, const QString& file) override {
        recorder.step(ms, index, file);
        // The index is captured by value because the action runs after step() has returned.
        later([this, index] {
            if (onStep)
                onStep(index);
        });
    }
    void transition(qint64 ms, int number, const QString& kind, int milliseconds, qint64 tookMs) override {
        recorder.transition(ms, number, kind, milliseconds, tookMs);
    }
    void timer(qint64 ms, int intervalMs) override { recorder.timer(ms, intervalMs); }
    void pause(qint64 ms, int index) override {
        recorder.pause(ms, index);
        later([this] {
            if (onPause)
                onPause();
        });
    }
    void resume(qint64 ms) override {
        recorder.resume(ms);
        later([this] {
            if (onResume)
                onResume();
        });
    }
    void close(qint64 ms, int index) override { recorder.close(ms, index); }
    void video(qint64 ms, const QString& what, const QString& file) override {
        recorder.video(ms, what, file);
        later([this, what] {
            if (onVideo)
                onVideo(what);
        });
    }

private:
    static void later(std::function<void()> action) {
        QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
    }
};

// Bundles the fakes and the script; play() points PlayServices at them, so a test sets its hooks
// before calling play.
struct WindowRun {
    test::FakeComposer composer;
    test::FakeTransitions transitions;
    Script script;
    // Called on the main thread right before a transition runs.
    std::function<void(const TTransition&)> beforeTransition;
    // Stays empty unless a test sets it; it is passed as the third engine.
    player::DecodeFn decode;

    int play(TSlideShow& show, player::window::TSlidePrepForm& window) {
        player::PlayServices services;
        const player::TransitionFn fake = transitions.fn();
        // The transition engine wraps the fake, which is copied into the lambda: the test's hook
        // runs first, then the fake records the run.
        services.engines = {composer.fn(),
                            [this, fake](TTransition& tr, const QImage& bitmap,
                                         transitions::TransitionSurface& control, TSlide* slide,
                                         const transitions::AbortQuery& abort,
                                         const std::vector<quint8>& pool) {
                                if (beforeTransition)
                                    beforeTransition(tr);
                                return fake(tr, bitmap, control, slide, abort, pool);
                            },
                            decode};
        services.observer = &script;
        // The tests expect 0 when the show runs past its last slide, and the index on screen when
        // Esc stops it.
        return player::PlayShow(show, 0, nullptr, window, services);
    }
};

} // namespace

// Right at slide 0, Return at slide 1, and at slide 2 a screen grab followed by Right, which ends
// the show.
TEST(PlayerWindow, KeysDriveAShortShowToItsEnd) {
    auto show = manualShow(3);
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    QImage middle;
    run.script.onStep = [&](int index) {
        if (index == 0) {
            pressKey(&window, Qt::Key_Right);
        } else if (index == 1) {
            pressKey(&window, Qt::Key_1, Qt::KeypadModifier); // not a key of the player: ignored
            pressKey(&window, Qt::Key_Return);
        } else {
            // Grabbed while the last slide is still on screen, for the letterbox checks below.
            middle = window.grabScreen();
            pressKey(&window, Qt::Key_Right); // past the last slide: the show ends
        }
    };
    EXPECT_EQ(run.play(*show, window), 0);
    EXPECT_EQ(run.script.recorder.stepIndexes(), (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(run.script.recorder.closeEvent());
    // The slide on screen sits letterboxed between black bars.
    ASSERT_FALSE(middle.isNull());
    const QRect canvas = window.canvasRect();
    EXPECT_EQ(middle.pixel(canvas.center()), test::slideColour(3).rgb());
    // The bar check runs only when the canvas leaves room above it; it samples halfway down that
    // bar.
    if (canvas.top() > 0) {
        EXPECT_EQ(middle.pixel(canvas.center().x(), canvas.top() / 2), qRgb(0, 0, 0));
    }
    // Once the show is over, the window is hidden and the show no longer reports Playing.
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(show->Playing());
}

TEST(PlayerWindow, PausePromptResumesAndEscStopsAtTheSlideOnScreen) {
    auto show = manualShow(4);
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    QString caption;
    bool resumed = false;
    // Space at slide 0 pauses; Esc is sent only at a step that comes after the resume, which is
    // slide 1.
    run.script.onStep = [&](int index) {
        if (index == 0)
            pressKey(&window, Qt::Key_Space);
        else if (resumed)
            pressKey(&window, Qt::Key_Escape);
    };
    run.script.onPause = [&] {
        caption = window.promptCaption();
        // Only a visible button whose text equals the prompt caption is clicked, which resumes the
        // show.
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == caption)
                button->click();
    };
    run.script.onResume = [&] { resumed = true; };
    EXPECT_EQ(run.play(*show, window), 1);
    // The prompt counts slides from one: index 0 shows as "no. 1" with its file slide0.png.
    EXPECT_EQ(caption, QStringLiteral("Slide Show paused at Slide no. 1 slide0.png. Click here to resume."));
    EXPECT_TRUE(resumed);
    EXPECT_EQ(run.script.recorder.stepIndexes(), (std::vector<int>{0, 1}));
}

TEST(PlayerWindow, KeyDuringTransitionIsHeldThenActs) {
    auto show = manualShow(3);
    // The unique 1500 ms marks slide 1's transition, so beforeTransition can pick it out.
    show->slide(1)->Transition.Milliseconds = 1500;
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    run.script.onStep = [&](int index) {
        if (index == 0)
            pressKey(&window, Qt::Key_Right);
        else if (index == 2)
            pressKey(&window, Qt::Key_Escape);
    };
    // Arrives while slide 1's transition runs: the transition's abort query sees it first.
    run.beforeTransition = [&](const TTransition& tr) {
        // Right, posted here, aborts this transition (runs[1].aborted) and then still takes the
        // show on to slide 2.
        if (tr.Milliseconds == 1500)
            pressKey(&window, Qt::Key_Right);
    };
    EXPECT_EQ(run.play(*show, window), 2);
    ASSERT_GE(run.transitions.runs->size(), 2u);
    EXPECT_TRUE((*run.transitions.runs)[1].aborted);
    EXPECT_EQ(run.script.recorder.stepIndexes(), (std::vector<int>{0, 1, 2}));
}

// Slide 1's metafile is decoded while slide 0 is on screen, and its decoding waits until the viewer's
// pause has been handled: the main thread handles keys meanwhile instead of drawing the picture or
// waiting for it. (Drawn or awaited on the main thread, the show would stop here for good.)
TEST(PlayerWindow, KeysAreHandledWhileTheNextPictureIsDecoded) {
    QTemporaryDir dir;
    const QString drawing = dir.filePath(QStringLiteral("drawing.wmf"));
    test::writeFile(drawing, test::drawingWithText());
    auto show = manualShow(3);
    show->slide(1)->FileName = drawing;
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    // Set in onPause; the shared future is copied into the decode lambda, so a worker thread can
    // wait on it.
    std::promise<void> pauseHandled;
    const std::shared_future<void> paused = pauseHandled.get_future().share();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> decodedOnMainThread{0};
    // A decode on the main thread is only counted. Elsewhere, the drawing's decode blocks until
    // the pause is handled, then every picture is decoded for real.
    run.decode = [&, paused](const TSlide& slide, render::PreloadedPicture& picture) {
        if (std::this_thread::get_id() == mainThread)
            ++decodedOnMainThread;
        else if (slide.FileName == drawing)
            paused.wait();
        render::DecodePreloaded(slide, picture);
    };
    // Space at slide 0, then Esc at whatever step comes next.
    run.script.onStep = [&](int index) { pressKey(&window, index == 0 ? Qt::Key_Space : Qt::Key_Escape); };
    run.script.onPause = [&] {
        // Releases the waiting decoder before the resume click.
        pauseHandled.set_value();
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == window.promptCaption())
                button->click();
    };
    EXPECT_EQ(run.play(*show, window), 1);
    EXPECT_EQ(decodedOnMainThread, 0);
    EXPECT_EQ(run.script.recorder.stepIndexes(), (std::vector<int>{0, 1}));
    ASSERT_EQ(run.script.recorder.of("pause").size(), 1u);
    const auto& composed = *run.composer.composed;
    ASSERT_GE(composed.size(), 2u);
    // Slide 1's picture reaches the composer decoded, and it equals a direct load of the same
    // bytes.
    EXPECT_TRUE(composed[1].wasDecoded);
    QImage drawnHere;
    ASSERT_EQ(render::LoadPictureFromStream(test::drawingWithText(), drawing, drawnHere), render::lrLoaded);
    EXPECT_EQ(composed[1].picture, drawnHere);
}

// Keypad Enter maps to Return, a digit counts only with the keypad modifier, and Shift leaves P
// unchanged.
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
    // Makes a 1 s red 80x60 clip at 10 frames a second as MJPEG in AVI; the test needs ffmpeg on
    // the PATH, and -1 waits with no timeout.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=red:duration=1:size=80x60:rate=10"), QStringLiteral("-c:v"),
                  QStringLiteral("mjpeg"), clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(-1));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    auto show = test::makeShow(2, 300);
    TSlide& video = *show->slide(0);
    video.FileName = clip;
    video.Additional_Time = 200;
    // The frame spans x 10 to 90 and y 10 to 70, so the sample point (50, 40) lies inside it.
    video.FrameLeft = 10;
    video.FrameTop = 10;
    video.FrameWidth = 80;
    video.FrameHeight = 60;
    player::window::TSlidePrepForm window(show->AspectRatio);
    WindowRun run;
    // Looks at the screen while the video plays, until its frame shows.
    QImage during;
    // Polls every 10 ms while the video plays. It stops once the sample is red, or at any other
    // video event, and during keeps the last grab.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        during = window.grabScreen();
        if (during.pixelColor(window.canvasRect().topLeft() + QPoint(50, 40)).red() > 200)
            look.stop();
    });
    run.script.onVideo = [&](const QString& what) {
        if (what == u"play")
            look.start();
        else
            look.stop();
    };
    // The result is not checked; only the recorded events and the grab are.
    run.play(*show, window);
    // The slide waits for the video's end, then its Additional_Time (how long that takes in real
    // time is covered headless, in virtual time).
    const test::Recorder& recorder = run.script.recorder;
    ASSERT_EQ(recorder.of("video-play").size(), 1u);
    ASSERT_EQ(recorder.of("video-end").size(), 1u);
    const auto steps = recorder.stepTimes();
    ASSERT_EQ(steps.size(), 2u);
    // The video ends no later than the second step and starts no earlier than the first.
    EXPECT_LE(recorder.of("video-end")[0].ms, steps[1]);
    EXPECT_LE(steps[0], recorder.of("video-play")[0].ms);
    ASSERT_FALSE(during.isNull());
    const QColor c = during.pixelColor(window.canvasRect().topLeft() + QPoint(50, 40));
    EXPECT_GT(c.red(), 200);
    // The bounds are loose rather than exact, because MJPEG is lossy.
    EXPECT_LT(c.green(), 60);
}
