// lumi render PATH --slide N [--size WxH] [--dpi N] -o OUT.png
#include "app/Commands.h"

#include "launcher/Launch.h"
#include "launcher/PackageFormat.h"
#include "launcher/ShowMedia.h"
#include "platform/zip/ArchivePassword.h"
#include "platform/zip/ZipComponent.h"
#include "render/RenderError.h"
#include "render/RenderSlide.h"
#include "show/ShowStream.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace lumi::app {

namespace {

const char* const kHelp = "usage: lumi render PATH --slide N [--size WxH] [--dpi N] [--password P] -o OUT.png\n"
                          "\n"
                          "Composes one slide of a show as the player shows it and writes it as a PNG.\n"
                          "  PATH        a show file (its pictures beside it or where it names them), a zip\n"
                          "              archive of a show, or a packaged program\n"
                          "  --slide N   the slide, 0-based in show order\n"
                          "  --size WxH  the screen size to compose for (default 1280x960)\n"
                          "  --dpi N     convert stored twips and font sizes at N dots per inch (default 96)\n"
                          "  --password P  the password of encrypted archive entries (default: the built-in one)\n"
                          "  -o OUT.png  where to write the picture\n"
                          "An Overlay slide is composed over the slide before it; other slides start on black.\n";

const QString Name = QStringLiteral("render");

// Unpacks an archive (or a packaged program's archive) into `folder`; the show file's path, or nothing
// after a message.
std::optional<QString> unpackShow(const QString& path, launcher::LaunchSource source, const QString& folder,
                                  const QByteArray& password) {
    QString archive = path;
    if (source == launcher::LaunchSource::Program) {
        QFile program(path);
        if (!program.open(QIODevice::ReadOnly)) {
            fail(Name, QStringLiteral("%1: cannot open: %2").arg(path, program.errorString()));
            return std::nullopt;
        }
        try {
            launcher::writePackageMembers(program, launcher::locatePackage(program), folder + u'/');
        } catch (const launcher::LauncherError& e) {
            fail(Name, QStringLiteral("%1: %2").arg(path, e.text()));
            return std::nullopt;
        }
        archive = QDir(folder).filePath(QStringLiteral("QMBZARC.ZIP"));
    }
    zip::ZipComponent zip;
    zip.setPassword(password);
    zip.setZipFileName(archive);
    zip.setExtrBaseDir(folder);
    zip.setFSpecArgs({QStringLiteral("*")});
    if (const int code = zip.Extract(); code != zip::zrOk) {
        fail(Name, QStringLiteral("%1: cannot extract the show: %2").arg(path, zip.Message()));
        return std::nullopt;
    }
    // The show file is the first entry with ".bld" in its name; entries are extracted in lower case.
    for (const QString& entry : zip.entryNames())
        if (entry.toLower().contains(QStringLiteral(".bld")))
            return QDir(folder).filePath(QFileInfo(entry).fileName().toLower());
    fail(Name, QStringLiteral("%1: the archive holds no show file").arg(path));
    return std::nullopt;
}

} // namespace

int renderCommand(const QStringList& args) {
    QString path, out;
    int slide = -1;
    QSize size(1280, 960);
    bool dpiGiven = false;
    QByteArray password = zip::defaultArchivePassword();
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
        } else if (a == u"--password") {
            password = value().toLatin1();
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

    if (!QFileInfo(path).isFile())
        return fail(Name, QStringLiteral("%1: no such file").arg(path));

    // Packed media go to a private folder that is removed when the command ends.
    QTemporaryDir unpacked;
    QString showPath = path;
    const launcher::LaunchSource source = launcher::detectSource(path);
    if (source != launcher::LaunchSource::ShowFile) {
        if (!unpacked.isValid())
            return fail(Name, QStringLiteral("cannot create a temporary folder"));
        const auto extracted = unpackShow(path, source, unpacked.path(), password);
        if (!extracted)
            return 1;
        showPath = *extracted;
    }

    gfx::ImageList thumbnails;
    show::TSlideShow slideShow(nullptr, &thumbnails);
    try {
        if (!slideShow.LoadFromFile(showPath))
            return 1;
        if (source != launcher::LaunchSource::ShowFile)
            launcher::resolveMediaBesideShow(slideShow, unpacked.path());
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
