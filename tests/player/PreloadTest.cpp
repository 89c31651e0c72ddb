// The preloading thread and the composition of the next slide: extraction into the working folder,
// the missing-picture caption, marked pictures, and the clean-up of extracted pictures.
#include "player/PlayerTestSupport.h"
#include "show/ProtectedMedia.h"
#include "support/MetafileWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace lumi;
using namespace lumi::show;
using lumi::test::ShowRun;

namespace {

// Builds a 32×24 picture in the given colour and returns its PNG bytes, encoded in memory through
// a QBuffer. The single white pixel at (3, 4) means the picture is not one flat colour, so
// comparing decoded pictures checks more than the fill.
QByteArray pngOf(QColor colour) {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(3, 4, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A packaged show: pictures in the "archive" folder, a working folder that starts empty.
struct Packaged {
    // Holds the show's pictures and sounds as the packaged copy. Only put writes here.
    QTemporaryDir archive;
    // The working folder FolderZip extracts into. The tests read it through workFiles to see what
    // is present at each moment.
    QTemporaryDir work;
    std::unique_ptr<TSlideShow> show;
    std::unique_ptr<test::FolderZip> zip;

    // The two folders are declared first, so they exist before the body hands their paths to
    // FolderZip. They are also destroyed last, after the show and the zip.
    explicit Packaged(int count) : show(test::makeShow(count, 1000)) {
        // Each slide is given a Windows path such as C:\Shows\Slide0.png, while the archive holds
        // slide0.png. The tests expect the lookup to match the base name regardless of folder and
        // letter case.
        zip = std::make_unique<test::FolderZip>(archive.path(), work.path());
        for (int i = 0; i < count; ++i)
            show->slide(i)->FileName = QStringLiteral("C:\\Shows\\Slide%1.png").arg(i);
    }
    void put(const QString& name, const QByteArray& bytes) { test::writeFile(archive.filePath(name), bytes); }
    // Lists plain file names only, without folders, so the tests can compare them with bare names
    // like "slide1.png".
    QStringList workFiles() const { return QDir(work.path()).entryList(QDir::Files); }
};

} // namespace

TEST(Preload, ExtractedPicturesAreGoneOnceTheirSlideIsComposed) {
    Packaged p(3);
    for (int i = 0; i < 3; ++i)
        p.put(QStringLiteral("slide%1.png").arg(i), pngOf(test::slideColour(i)));
    // The sound sits in the archive beside the pictures, so it is extracted along with slide 1's
    // picture.
    p.put(QStringLiteral("tune.mp3"), QByteArray("not really a sound"));
    p.show->slide(1)->ForeSound.Play_Sound = true;
    p.show->slide(1)->ForeSound.FileName = QStringLiteral("C:\\Shows\\tune.mp3");
    ShowRun run(*p.show);
    // Whenever a slide is composed its picture is in the working folder, and no other picture is.
    std::vector<QStringList> present;
    // Called at each composition, this snapshots the working folder. For three slides it yields
    // three lists, one per slide.
    run.composer.onCompose = [&] { present.push_back(p.workFiles()); };
    run.play(0, p.zip.get());
    ASSERT_EQ(present.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(present[size_t(i)].contains(QStringLiteral("slide%1.png").arg(i))) << i;
    // Slide 0's picture must already be deleted by the time slide 1 is composed.
    EXPECT_FALSE(present[1].contains(QStringLiteral("slide0.png")));
    // The sound was extracted with slide 1's picture and stays; no picture stays.
    EXPECT_EQ(p.workFiles(), QStringList{QStringLiteral("tune.mp3")});
    for (const auto& composed : *run.composer.composed)
        EXPECT_TRUE(composed.hadPicture) << composed.file.toStdString();
}

TEST(Preload, MissingPictureGetsTheYellowCaption) {
    Packaged p(2);
    // Only slide 0 has a picture in the archive. Slide 1's file cannot be found, so its
    // composition carries the caption that quotes its full FileName.
    p.put(QStringLiteral("slide0.png"), pngOf(Qt::red));
    ShowRun run(*p.show);
    run.play(0, p.zip.get());
    const auto& composed = *run.composer.composed;
    ASSERT_EQ(composed.size(), 2u);
    EXPECT_TRUE(composed[0].captions.isEmpty());
    EXPECT_EQ(composed[1].captions,
              QStringList{QStringLiteral("Image file C:\\Shows\\Slide1.png could not be found.")});
    // The show went on to its end.
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1}));
}

TEST(Preload, MarkedPictureComposesLikeItsPlainForm) {
    Packaged p(2);
    const QByteArray plain = pngOf(QColor(10, 140, 200));
    // Slide 0 holds the marked form of the same bytes that slide 1 holds plainly. Equal composed
    // pictures show that the marked form was turned back into the plain picture before decoding.
    p.put(QStringLiteral("slide0.png"), markMedia(plain));
    p.put(QStringLiteral("slide1.png"), plain);
    ShowRun run(*p.show);
    std::vector<QImage> screens;
    // No callback is needed here; only the composer's record is checked.
    run.composer.onCompose = nullptr;
    run.play(0, p.zip.get());
    const auto& composed = *run.composer.composed;
    ASSERT_EQ(composed.size(), 2u);
    EXPECT_TRUE(composed[0].hadPicture);
    EXPECT_EQ(composed[0].picture, composed[1].picture);
}

TEST(Preload, PicturesAreDecodedOnThePreloadingThread) {
    Packaged p(3);
    p.put(QStringLiteral("slide0.png"), pngOf(Qt::red));
    p.put(QStringLiteral("slide1.wmf"), test::drawingWithText());
    p.put(QStringLiteral("slide2.png"), pngOf(Qt::blue));
    // Pointing slide 1 at a .wmf file sends that slide through the metafile decoder instead of the
    // PNG one.
    p.show->slide(1)->FileName = QStringLiteral("C:\\Shows\\Slide1.wmf");
    ShowRun run(*p.show);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::thread::id> decoders;
    // This replaces the decoder with a wrapper that records the calling thread and then forwards
    // to DecodePreloaded. The mutex guards the shared vector because the wrapper runs off the main
    // thread.
    run.decode = [&](const TSlide& slide, render::PreloadedPicture& picture) {
        {
            const std::lock_guard lock(mutex);
            decoders.push_back(std::this_thread::get_id());
        }
        render::DecodePreloaded(slide, picture);
    };
    run.play(0, p.zip.get());
    ASSERT_EQ(decoders.size(), 3u);
    for (const std::thread::id id : decoders)
        EXPECT_NE(id, mainThread);
    // The composition got every picture ready; the metafile is the one the main thread would draw.
    const auto& composed = *run.composer.composed;
    ASSERT_EQ(composed.size(), 3u);
    for (const auto& c : composed)
        EXPECT_TRUE(c.wasDecoded && c.hadPicture) << c.file.toStdString();
    QImage drawnHere;
    // The same metafile bytes are decoded here on the main thread. Slide 1's preloaded picture
    // must match them pixel for pixel.
    ASSERT_EQ(render::LoadPictureFromStream(test::drawingWithText(), QStringLiteral("slide1.wmf"), drawnHere),
              render::lrLoaded);
    EXPECT_EQ(composed[1].picture, drawnHere);
    EXPECT_EQ(run.recorder.stepIndexes(), (std::vector<int>{0, 1, 2}));
}

TEST(Preload, ShowWithoutArchiveReadsPicturesWhereTheyAre) {
    QTemporaryDir dir;
    auto show = test::makeShow(2, 1000);
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        test::writeFile(path, pngOf(test::slideColour(i)));
        show->slide(i)->FileName = path;
    }
    ShowRun run(*show);
    // Playing without a zip reads each FileName directly from the temporary folder. Both files
    // must still be there afterwards.
    run.play();
    for (const auto& composed : *run.composer.composed)
        EXPECT_TRUE(composed.hadPicture);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // nothing is deleted without an archive
}

// A two-second video at 10 frames a second, made with ffmpeg.
QString makeVideo(const QString& path, int seconds) {
    // Runs ffmpeg's lavfi testsrc source at 160×120 and 10 frames a second for the given number of
    // seconds, encoding MJPEG into the given path. waitForFinished(-1) waits with no time limit.
    // An empty return, whether ffmpeg failed to start or exited non-zero, lets callers stop the
    // test with ASSERT.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=duration=%1:size=160x120:rate=10").arg(seconds),
                  QStringLiteral("-c:v"), QStringLiteral("mjpeg"), path});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

TEST(Video, SlideStaysUntilItsVideoEndsThenForItsAdditionalTime) {
    Packaged p(3);
    ASSERT_FALSE(makeVideo(p.archive.filePath(QStringLiteral("clip.avi")), 2).isEmpty());
    TSlide& video = *p.show->slide(1);
    video.FileName = QStringLiteral("C:\\Shows\\Clip.avi");
    video.Additional_Time = 1000;
    video.FrameLeft = 10;
    video.FrameTop = 10;
    // The frame is set to 160×120, the clip's own size.
    video.FrameWidth = 160;
    video.FrameHeight = 120;
    for (int i : {0, 2})
        p.put(QStringLiteral("slide%1.png").arg(i), pngOf(test::slideColour(i)));
    ShowRun run(*p.show);
    run.play(0, p.zip.get());
    const auto times = run.recorder.stepTimes();
    ASSERT_EQ(times.size(), 3u);
    // The two-second clip runs from slide 1's step, and then Additional_Time adds 1000. So slide 2
    // starts 2000 + 1000 = 3000 ms after slide 1.
    EXPECT_EQ(times[2] - times[1], 2000 + 1000);
    // The video was played from the working folder, where it stays; its pictures reached the screen.
    EXPECT_EQ(run.recorder.of("video-play").size(), 1u);
    EXPECT_EQ(run.recorder.of("video-end").size(), 1u);
    EXPECT_TRUE(p.workFiles().contains(QStringLiteral("clip.avi")));
    // The composer saw no picture bytes for the video: the thread reads none.
    EXPECT_FALSE((*run.composer.composed)[1].hadPicture);
    EXPECT_TRUE((*run.composer.composed)[1].captions.isEmpty());
}

TEST(Video, ViewerCutsAVideoShort) {
    Packaged p(3);
    ASSERT_FALSE(makeVideo(p.archive.filePath(QStringLiteral("clip.avi")), 2).isEmpty());
    p.show->slide(1)->FileName = QStringLiteral("C:\\Shows\\clip.avi");
    ShowRun run(*p.show);
    // Slide 0 lasts 1000 ms from the first step at 250, so the video starts at 1250. The Right key
    // at 1700 advances to slide 2 then, instead of at 1250 + 2000 = 3250.
    run.keys("1700:Right").until(2000).play(0, p.zip.get());
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{250, 1250, 1700}));
}

TEST(Video, UnplayableVideoIsReportedAndTheSlideWaitsForTheViewer) {
    test::RecordingMessages messages;
    Packaged p(3);
    p.put(QStringLiteral("clip.avi"), QByteArray("this is no video"));
    p.show->slide(1)->FileName = QStringLiteral("C:\\Shows\\clip.avi");
    ShowRun run(*p.show);
    // The run goes long enough to show that slide 1 does not advance by itself. Only the Right key
    // at 20000 moves the show on.
    run.keys("20000:Right").until(20500).play(0, p.zip.get());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("clip.avi")));
    // Slide 2 starts exactly at the key press, 18750 ms after slide 1.
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{250, 1250, 20000}));
}

TEST(Video, PauseDuringAVideoInterruptsItAndResumeShowsTheNextSlide) {
    Packaged p(3);
    ASSERT_FALSE(makeVideo(p.archive.filePath(QStringLiteral("clip.avi")), 2).isEmpty());
    p.show->slide(1)->FileName = QStringLiteral("C:\\Shows\\clip.avi");
    ShowRun run(*p.show);
    // The video starts at 1250; the pause at 1750 cuts the slide short like every pause does.
    run.keys("1750:P,5000:Resume").until(9000).play(0, p.zip.get());
    EXPECT_EQ(run.recorder.of("pause").size(), 1u);
    EXPECT_TRUE(run.recorder.of("video-end").empty());
    EXPECT_EQ(run.recorder.stepTimes(), (std::vector<qint64>{250, 1250, 5000}));
}
