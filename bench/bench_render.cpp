// Rendering costs, side by side in one run:
//  - decoding a 6000 x 4000 JPEG with libjpeg-turbo alone, and composing a 1920 x 1080 slide from the
//    same bytes (decode + fit + quarter turn + border + captions). Goal: composition adds at most 25 %.
//  - a quarter turn of a 6000 x 4000 picture against a plain copy of it. Goal: at most three copies.
#include "gfx/Rotate.h"
#include "platform/image/Decoders.h"
#include "render/Compose.h"
#include "show/SlideShow.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace lumi;

namespace {

// A photograph-like 6000 x 4000 picture: gradients with detail, so the coder has work to do.
QImage bigPicture() {
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x / 24) & 255, (y / 16) & 255, ((x ^ y) >> 3) & 255);
    }
    return image;
}

const QByteArray& bigJpeg() {
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        bigPicture().save(&buffer, "JPEG", 90);
        return out;
    }();
    return bytes;
}

void BM_DecodeJpeg6000x4000(benchmark::State& state) {
    const QByteArray& bytes = bigJpeg();
    for (auto _ : state) {
        const auto decoded = platform::image::decodeJpeg(bytes);
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
}
BENCHMARK(BM_DecodeJpeg6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeSlideFromJpeg6000x4000(benchmark::State& state) {
    // The bytes only: the composition decodes them, as it does when no preloading thread did.
    const render::PreloadedPicture preloaded{bigJpeg()};
    gfx::ImageList thumbnails;
    show::TSlideShow slideShow(nullptr, &thumbnails);
    slideShow.DesignSize = {1920, 1080};
    show::TSlide source(&slideShow);
    source.FileName = QStringLiteral("/nonexistent/holiday.jpg");
    source.FrameWidth = 1400;
    source.FrameHeight = 1000;
    source.Rotation = show::r90;
    source.BorderWidth = 8;
    source.Background.Color = 0x202020;
    source.Background.Brush_Style = show::bsDiagCross;
    for (int i = 0; i < 3; ++i) {
        show::TSlideCaption& c = source.addCaption();
        c.Lines = {QStringLiteral("Caption %1 on slide \xab" "s\xbb, \xab" "dd/mm/yyyy\xbb").arg(i)};
        c.Font.Name = QStringLiteral("Liberation Sans");
        c.Font.Size = 18;
        c.Transparent = i == 0;
        c.BorderWidth = 3;
        c.Left = qint16(40 + 600 * i);
        c.Top = 980;
        c.Width = 500;
    }
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::black);
    for (auto _ : state) {
        show::TSlide working(&slideShow);
        working.PrepareForDisplay(source, *slideShow.StyleSheet);
        QImage bitmap = screen;
        QRegion changed;
        render::Compose(working, bitmap, 7, changed, &preloaded);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_ComposeSlideFromJpeg6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

const QImage& bigBitmap() {
    static const QImage image = bigPicture();
    return image;
}

void BM_Copy6000x4000(benchmark::State& state) {
    const QImage& source = bigBitmap();
    for (auto _ : state) {
        QImage copy(source.size(), QImage::Format_RGB32);
        std::memcpy(copy.bits(), source.constBits(), size_t(source.sizeInBytes()));
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_Copy6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate90_6000x4000(benchmark::State& state) {
    const QImage& source = bigBitmap();
    for (auto _ : state) {
        QImage turned = source;
        gfx::Rotate90(turned);
        benchmark::DoNotOptimize(turned.constBits());
    }
}
BENCHMARK(BM_Rotate90_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
