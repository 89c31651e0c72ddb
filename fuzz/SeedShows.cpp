// Small show files for the fuzz seeds, written by the show writer in every release's layout: three
// slides (a picture with a thumbnail, captions with fields and both sounds; a spacer; a slide on a
// hatched ground with a texture), 16-pixel thumbnails. A few kilobytes each, so the fuzzer spends its
// time on the reader rather than on copying a large file.
// usage: fuzz_seed_shows OUTDIR   (writes OUTDIR/<release>.bld)
#include "gfx/ImageList.h"
#include "show/ShowFormat.h"
#include "show/ShowWriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <stdexcept>

using namespace lumi::show;

namespace {

void fillShow(TSlideShow& show, const QImage& thumbnail) {
    show.DesignSize = {640, 480};
    show.ThumbnailSize = 16;
    show.Thumbnails->setSize(16, 16);
    show.StyleSheet->Background.Color = 0x102030;

    auto* first = new TSlide(&show);
    first->FileName = QStringLiteral("pic.png");
    first->FrameLeft = 32;
    first->FrameTop = 24;
    first->FrameWidth = 576;
    first->FrameHeight = 432;
    first->Transition.TransitionNumber = 24;
    first->Transition.Milliseconds = 800;
    first->ThumbnailIndex = qint16(show.AddThumbnail(thumbnail));
    first->BackSound.Play_Sound = true;
    first->BackSound.FileName = QStringLiteral("snd.wav");
    first->BackSound.Loop = true;
    first->BackSound.FadeOption = foFadeUp;
    first->BackSound.FadeTime = 500;
    first->ForeSound.Play_Sound = true;
    first->ForeSound.FileName = QStringLiteral("snd.wav");
    first->Duration = sdForeSoundEnded;
    TSlideCaption& fields = first->addCaption();
    fields.Lines = {QStringLiteral("\u00abs\u00bb of \u00abe\u00bb: \u00abf\u00bb"),
                    QStringLiteral("\u00abdddd d mmmm yyyy hh:nn am/pm\u00bb")};
    fields.Font = TFont{QStringLiteral("Liberation Sans"), 12, clWhite, setOf(fsBold)};
    fields.Transparent = true;
    TSlideCaption& boxed = first->addCaption();
    boxed.Lines = {QStringLiteral("boxed")};
    boxed.Transparent = false;
    boxed.BackgroundColor = 0x604010;
    first->InsertSlide(show, show.count());

    auto* spacer = new TSlide(&show);
    spacer->Spacer = true;
    spacer->Additional_Time = 500;
    spacer->InsertSlide(show, show.count());

    auto* last = new TSlide(&show);
    last->FileName = QStringLiteral("pic.png");
    last->Center = false;
    last->Transition.TransitionNumber = 151;
    last->Transition.Direction = tedRight;
    last->Background.Color = 0x804020;
    last->Background.Brush_Style = bsDiagCross;
    last->Background.Texture = QStringLiteral("pic.png");
    last->Background.Use_Texture = true;
    last->BackSound.FadeOption = foFadeDown;
    last->BackSound.FadeTime = 500;
    last->ThumbnailIndex = qint16(show.AddThumbnail(thumbnail));
    last->InsertSlide(show, show.count());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_shows OUTDIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    QImage thumbnail(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            thumbnail.setPixel(x, y, qRgb(x * 16, y * 16, 128));
    int written = 0;
    for (const ShowRelease& release : ShowReleases) {
        lumi::gfx::ImageList thumbnails;
        TSlideShow show(nullptr, &thumbnails);
        fillShow(show, thumbnail);
        WriteOptions options;
        options.release = QLatin1String(release.version);
        options.mediaInShowFolder = true;
        QString error;
        try {
            if (!writeShowFile(show, out.filePath(options.release + QStringLiteral(".bld")), options,
                               &error)) {
                std::fprintf(stderr, "fuzz_seed_shows: %s\n", qPrintable(error));
                return 1;
            }
            ++written;
        } catch (const std::invalid_argument&) {
            // A release the writer does not write.
        }
    }
    std::printf("%d show files in %s\n", written, argv[1]);
    return written > 0 ? 0 : 1;
}
