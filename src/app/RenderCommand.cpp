// lumi render PATH --slide N [--size WxH] [--dpi N] -o OUT.png
#include "app/Commands.h"

#include "render/RenderError.h"
#include "render/RenderSlide.h"
#include "show/ShowStream.h"

#include <QRegularExpression>
#include <cstdio>

namespace lumi::app {

namespace {

const char* const kHelp = "usage: lumi render PATH --slide N [--size WxH] [--dpi N] -o OUT.png\n"
                          "\n"
                          "Composes one slide of a show as the player shows it and writes it as a PNG.\n"
                          "  PATH        a show file, its pictures beside it (or where it names them)\n"
                          "  --slide N   the slide, 0-based in show order\n"
                          "  --size WxH  the screen size to compose for (default 1280x960)\n"
                          "  --dpi N     convert stored twips and font sizes at N dots per inch (default 96)\n"
                          "  -o OUT.png  where to write the picture\n"
                          "An Overlay slide is composed over the slide before it; other slides start on black.\n";

const QString Name = QStringLiteral("render");

} // namespace

int renderCommand(const QStringList& args) {
    QString path, out;
    int slide = -1;
    QSize size(1280, 960);
    bool dpiGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == u"--help" || a == u"-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == u"--slide") {
            bool ok = false;
            const QString v = value();
            slide = v.toInt(&ok);
            if (!ok || slide < 0)
                return fail(Name, QStringLiteral("--slide wants a slide index from 0, not '%1'").arg(v));
        } else if (a == u"--size") {
            const QString v = value();
            const auto m = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(v);
            if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1 ||
                m.captured(1).toInt() > 16384 || m.captured(2).toInt() > 16384)
                return fail(Name, QStringLiteral("--size wants WIDTHxHEIGHT up to 16384x16384, not '%1'").arg(v));
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (a == u"--dpi") {
            if (!applyDpiOption(Name, value()))
                return 1;
            dpiGiven = true;
        } else if (a == u"-o" || a == u"--output") {
            out = value();
        } else if (a.startsWith(u'-')) {
            return fail(Name, QStringLiteral("unknown option '%1'").arg(a));
        } else if (path.isEmpty()) {
            path = a;
        } else {
            return fail(Name, QStringLiteral("only one show, please ('%1')").arg(a));
        }
    }
    if (path.isEmpty())
        return fail(Name, QStringLiteral("which show? (lumi render PATH --slide N -o OUT.png)"));
    if (slide < 0)
        return fail(Name, QStringLiteral("which slide? (--slide N, 0-based)"));
    if (out.isEmpty())
        return fail(Name, QStringLiteral("where to? (-o OUT.png)"));
    if (!dpiGiven && !applyDpiOption(Name, QStringLiteral("96")))
        return 1;

    gfx::ImageList thumbnails;
    show::TSlideShow slideShow(nullptr, &thumbnails);
    try {
        if (!slideShow.LoadFromFile(path))
            return 1;
    } catch (const show::ShowReadError& e) {
        return fail(Name, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    slideShow.NumberSlides();
    if (slide >= slideShow.count())
        return fail(Name, QStringLiteral("%1: the show has %2 slides (0 to %3), not slide %4")
                              .arg(path).arg(slideShow.count()).arg(slideShow.count() - 1).arg(slide));
    QImage picture;
    try {
        picture = render::RenderSlide(slideShow, slide, size);
    } catch (const render::RenderError& e) {
        return fail(Name, QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())));
    }
    if (picture.isNull() || !picture.save(out, "PNG"))
        return fail(Name, QStringLiteral("%1: cannot write the picture").arg(out));
    return 0;
}

} // namespace lumi::app
