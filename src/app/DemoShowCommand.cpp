// lumi demo-show OUTDIR [--release R]: writes the built-in demo show (pictures and show file).
#include "app/Commands.h"

#include "show/ShowWriter.h"
#include "sound/DemoSound.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace lumi::app {

using namespace lumi::show;

namespace {

struct DemoSlide {
    const char* file;
    QColor from, to;
    quint8 transition;
    TTEEffectDirection direction;
    const char* caption;
};

const DemoSlide kSlides[] = {
    {"dawn.png", QColor(20, 30, 90), QColor(250, 170, 80), 55, tedNone, "Slide \xab" "s\xbb of \xab" "e\xbb"},
    {"meadow.png", QColor(30, 120, 40), QColor(200, 230, 120), 0, tedNone, "\xab" "f\xbb"},
    {"sea.png", QColor(0, 60, 120), QColor(120, 200, 240), 151, tedRight, "A wipe to the right"},
    {"dusk.png", QColor(90, 20, 60), QColor(240, 120, 60), 24, tedNone, "Circles"},
    {"night.png", QColor(5, 5, 30), QColor(40, 40, 110), 90, tedNone, "A radial sweep"},
    {"snow.bmp", QColor(200, 210, 230), QColor(255, 255, 255), 2, tedNone, "Blocks"},
};

QImage demoPicture(const DemoSlide& d, int index) {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 640, 480);
    g.setColorAt(0, d.from);
    g.setColorAt(1, d.to);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    for (int i = 0; i <= index; ++i)
        p.drawEllipse(QPoint(80 + i * 90, 240 + (i % 2 ? 60 : -60)), 40, 40);
    return image;
}

} // namespace

int demoShowCommand(const QStringList& args) {
    QString out;
    QString release = QStringLiteral("8.4");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--help") {
            std::fputs("usage: lumi demo-show OUTDIR [--release R]\n"
                       "Writes the built-in demo show: its pictures and OUTDIR/demo.bld.\n",
                       stdout);
            return 0;
        } else if (args[i] == u"--release" && i + 1 < args.size()) {
            release = args[++i];
        } else if (out.isEmpty()) {
            out = args[i];
        } else {
            return fail(QStringLiteral("demo-show"), QStringLiteral("unexpected argument '%1'").arg(args[i]));
        }
    }
    if (out.isEmpty())
        return fail(QStringLiteral("demo-show"), QStringLiteral("where to? (lumi demo-show OUTDIR)"));
    if (!findRelease(release))
        return fail(QStringLiteral("demo-show"), QStringLiteral("unknown release '%1'").arg(release));
    QDir dir(out);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("demo-show"), QStringLiteral("%1: cannot create the folder").arg(out));

    gfx::ImageList thumbnails;
    TSlideShow demo(nullptr, &thumbnails);
    demo.DesignSize = {1024, 768};
    demo.LoopShow = false;
    int index = 0;
    for (const DemoSlide& d : kSlides) {
        const QImage picture = demoPicture(d, index);
        const QString path = dir.filePath(QLatin1String(d.file));
        if (!picture.save(path))
            return fail(QStringLiteral("demo-show"), QStringLiteral("%1: cannot write the picture").arg(path));
        auto* slide = new TSlide(&demo);
        slide->FileName = path;
        slide->FrameLeft = 64;
        slide->FrameTop = 48;
        slide->FrameWidth = 896;
        slide->FrameHeight = 672;
        slide->Transition.TransitionNumber = d.transition;
        slide->Transition.Direction = d.direction;
        slide->Transition.Milliseconds = 1200;
        slide->Additional_Time = 2500;
        slide->Background.Color = 0x202020;
        TSlideCaption& caption = slide->addCaption();
        caption.Lines = {QString::fromLatin1(d.caption)};
        caption.Font = TFont{QStringLiteral("Liberation Sans"), 20, clWhite, setOf(fsBold)};
        caption.Transparent = true;
        caption.HorzPosition = 1;
        caption.VertPosition = 3;
        caption.Width = 600;
        slide->ThumbnailIndex = qint16(demo.AddThumbnail(picture));
        slide->InsertSlide(demo, demo.count());
        ++index;
    }
    // Music from the first slide, fading in and looping; the fourth slide waits for its chime to end;
    // the last slide fades the music out.
    const QString music = dir.filePath(QStringLiteral("music.wav"));
    const QString chime = dir.filePath(QStringLiteral("chime.wav"));
    for (const auto& [path, bytes] : {std::pair{music, sound::demoMusicWav()}, std::pair{chime, sound::demoChimeWav()}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return fail(QStringLiteral("demo-show"), QStringLiteral("%1: cannot write the sound").arg(path));
    }
    TSlideSound& background = demo.slide(0)->BackSound;
    background.Play_Sound = true;
    background.FileName = music;
    background.Loop = true;
    background.Volume = 160;
    background.FadeOption = foFadeUp;
    background.FadeTime = 2000;
    TSlide& waits = *demo.slide(3);
    waits.ForeSound.Play_Sound = true;
    waits.ForeSound.FileName = chime;
    waits.Duration = sdForeSoundEnded;
    waits.Additional_Time = 500;
    TSlideSound& fadeOut = demo.slide(demo.count() - 1)->BackSound;
    fadeOut.FadeOption = foFadeDown;
    fadeOut.FadeTime = 2500;
    fadeOut.Volume = 0;

    WriteOptions options;
    options.release = release;
    options.mediaInShowFolder = true;
    const QString showPath = dir.filePath(QStringLiteral("demo.bld"));
    QString error;
    if (!writeShowFile(demo, showPath, options, &error))
        return fail(QStringLiteral("demo-show"), QStringLiteral("%1: %2").arg(showPath, error));
    std::printf("%s\n", showPath.toLocal8Bit().constData());
    return 0;
}

} // namespace lumi::app
