// lumi demo-show OUTDIR [--release R]: writes the built-in demo show (pictures and show file).
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

#include "show/ShowWriter.h"
#include "sound/DemoSound.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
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
    const char* title; // drawn into the picture
    bool spacer = false;
    bool patterned = false; // a small frame over a hatched background
    bool small = false;     // a small frame in the middle: a float moves only what the slide drew
};

// Captions use the fields «s» (slide number), «f» and «e» (the picture's name and extension) and a date.
const DemoSlide kSlides[] = {
    {"dawn.png", QColor(20, 30, 90), QColor(250, 170, 80), 0, tedNone, "Slide \xab" "s\xbb: \xab" "f\xbb.\xab" "e\xbb", "Dawn"},
    {"meadow.png", QColor(30, 120, 40), QColor(200, 230, 120), 24, tedNone, "\xab" "f\xbb", "Meadow"},
    {"sea.png", QColor(0, 60, 120), QColor(120, 200, 240), 151, tedRight, "A wipe to the right", "Sea"},
    {"dusk.png", QColor(90, 20, 60), QColor(240, 120, 60), 70, tedNone, "A push", "Dusk"},
    {"night.png", QColor(5, 5, 30), QColor(40, 40, 110), 90, tedNone, "A radial sweep", "Night"},
    {"pause.png", QColor(0, 0, 0), QColor(0, 0, 0), 55, tedNone, "", "", true},
    {"snow.bmp", QColor(200, 210, 230), QColor(255, 255, 255), 2, tedNone, "Blocks on a hatched ground", "Snow", false,
     true},
    {"forest.png", QColor(10, 60, 20), QColor(90, 160, 60), 152, tedNone, "Interlaced lines", "Forest"},
    {"desert.png", QColor(200, 120, 40), QColor(250, 220, 140), 43, tedNone, "Slide \xab" "s\xbb: a diagonal", "Desert"},
    {"harbour.png", QColor(20, 70, 110), QColor(230, 200, 150), 150, tedLeft, "The new picture slides in from the right",
     "Harbour"},
    {"island.png", QColor(0, 110, 130), QColor(240, 230, 170), 168, tedRight,
     "The picture and this caption float in from the left", "Island", false, false, true},
    {"city.png", QColor(40, 40, 50), QColor(200, 180, 90), 164, tedNone, "The end, on \xab" "dddd d mmmm yyyy\xbb", "City"},
};

// A scene of our own: a gradient sky, a sun, hills, a few shapes and the scene's name.
QImage demoPicture(const DemoSlide& d, int index) {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 480);
    g.setColorAt(0, d.from);
    g.setColorAt(1, d.to);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120, 220));
    p.drawEllipse(QPoint(120 + index * 40, 110), 55, 55);
    p.setBrush(d.from.darker(160));
    QPainterPath hills;
    hills.moveTo(0, 480);
    hills.cubicTo(160, 300 + index * 8, 420, 420, 640, 330);
    hills.lineTo(640, 480);
    p.drawPath(hills);
    p.setBrush(QColor(255, 255, 255, 90));
    for (int i = 0; i <= index; ++i)
        p.drawRect(QRect(40 + i * 58, 400 - (i % 3) * 22, 36, 36));
    QFont font(QStringLiteral("DejaVu Sans"), 44, QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(QRect(0, 180, 640, 120), Qt::AlignCenter, QLatin1String(d.title));
    return image;
}

} // namespace

int demoShowCommand(const QStringList& args) {
    QString out;
    QString release = QStringLiteral("8.4");
    const CommandLine line(
        "demo-show", "Writes the built-in demo show: its pictures and OUTDIR/demo.bld.",
        {text("OUTDIR", {}, out, "the folder to write to").required("where to? (lumi demo-show OUTDIR)"),
         text("--release", "R", release, "the release whose layout to write (default 8.4)")});
    if (const auto status = line.parse(args))
        return *status;
    const auto app = startApplication(QtNeeds::Drawing);
    if (!findRelease(release))
        return line.fail(QStringLiteral("unknown release '%1'").arg(release));
    QDir dir(out);
    if (!dir.mkpath(QStringLiteral(".")))
        return line.fail(QStringLiteral("%1: cannot create the folder").arg(out));

    gfx::ImageList thumbnails;
    TSlideShow demo(nullptr, &thumbnails);
    demo.DesignSize = {1024, 768};
    demo.LoopShow = false;
    int index = 0;
    for (const DemoSlide& d : kSlides) {
        const QImage picture = demoPicture(d, index);
        const QString path = dir.filePath(QLatin1String(d.file));
        if (!picture.save(path))
            return line.fail(QStringLiteral("%1: cannot write the picture").arg(path));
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
        if (d.patterned) {
            slide->FrameLeft = 192;
            slide->FrameTop = 144;
            slide->FrameWidth = 640;
            slide->FrameHeight = 480;
            slide->Background.Color = 0x804020;
            slide->Background.Brush_Style = bsDiagCross;
        }
        if (d.small) {
            slide->Center = false;
            slide->FrameLeft = 272;
            slide->FrameTop = 144;
            slide->FrameWidth = 480;
            slide->FrameHeight = 360;
        }
        if (d.spacer) {
            // A spacer draws nothing: the slide before stays on screen for its time.
            slide->Spacer = true;
            slide->Additional_Time = 1500;
        }
        TSlideCaption& caption = slide->addCaption();
        caption.Lines = {QString::fromLatin1(d.caption)};
        caption.Font = TFont{QStringLiteral("Liberation Sans"), 20, clWhite, setOf(fsBold)};
        caption.Transparent = true;
        caption.HorzPosition = 1;
        caption.VertPosition = 3;
        caption.Width = 600;
        if (d.small) {
            // Floated in over the slide before: a box of its own at the top keeps it off that slide's caption.
            caption.VertPosition = 2;
            caption.Transparent = false;
            caption.BackgroundColor = 0x604010;
        }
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
            return line.fail(QStringLiteral("%1: cannot write the sound").arg(path));
    }
    // Every slide keeps the music looping at its level; a slide's own settings apply to a carried sound.
    for (int i = 0; i < demo.count(); ++i) {
        demo.slide(i)->BackSound.Loop = true;
        demo.slide(i)->BackSound.Volume = 160;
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
        return line.fail(QStringLiteral("%1: %2").arg(showPath, error));
    std::printf("%s\n", showPath.toLocal8Bit().constData());
    return 0;
}

} // namespace lumi::app
