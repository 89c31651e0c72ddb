// Loading a saved show: 70 picture slides of release 8.4 with 60 x 60 thumbnails, as the authoring
// tool saves them with mostly default settings. Goal: under 20 ms.
#include "show/ShowWriter.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace lumi::show;

namespace {

// Builds a show of `slides` picture slides, each with its own 60 x 60 thumbnail, and returns the
// bytes writeShow produces. File names are padded to two digits, so slide 7 becomes img_07.jpg.
QByteArray savedShow(int slides) {
    lumi::gfx::ImageList thumbs;
    TSlideShow show(nullptr, &thumbs);
    show.DesignSize = {1365, 1024};
    for (int i = 0; i < slides; ++i) {
        auto* s = new TSlide(&show);
        s->FileName = QStringLiteral("C:\\My Documents\\Holiday Pictures\\2001\\img_%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        s->FrameHeight = 1008;
        s->FrameWidth = 1344;
        s->FrameTop = 8;
        s->FrameLeft = 11;
        QImage thumb(60, 60, QImage::Format_RGB32);
        // Each thumbnail gets its own colour. Slide 10 is (30, 100, 225), and up to slide 69, at
        // (207, 100, 48), every channel stays within 0..255.
        thumb.fill(qRgb(i * 3, 100, 255 - i * 3));
        s->ThumbnailIndex = qint16(show.AddThumbnail(thumb));
        s->InsertSlide(show, show.count());
    }
    WriteOptions options;
    options.mediaInShowFolder = true;
    return writeShow(show, options);
}

// The file is written once, outside the loop. Each iteration loads it into a fresh show and image
// list.
void BM_LoadSavedShow70(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tour.bld"));
    lumi::test::writeFile(path, savedShow(70));
    for (auto _ : state) {
        lumi::gfx::ImageList thumbs;
        TSlideShow show(nullptr, &thumbs);
        if (!show.LoadFromFile(path) || show.count() != 70)
            state.SkipWithError("load failed");
        // Reading the last slide keeps the load from being optimised away.
        benchmark::DoNotOptimize(show.slide(69));
    }
}
BENCHMARK(BM_LoadSavedShow70)->Unit(benchmark::kMillisecond);

} // namespace
