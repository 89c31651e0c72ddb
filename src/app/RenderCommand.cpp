// lumi render PATH --slide N [--size WxH] [--dpi N] -o OUT.png
#include "app/Application.h"
#include "app/CommandLine.h"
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
#include <QTemporaryDir>
#include <climits>
#include <cstdio>
#include <optional>

namespace lumi::app {

namespace {

// The command's name, given both to the command line and to every `fail` message below.
const QString Name = QStringLiteral("render");

// Unpacks an archive (or a packaged program's archive) into `folder`; the show file's path, or nothing
// after a message.
std::optional<QString> unpackShow(const QString& path, launcher::LaunchSource source, const QString& folder,
                                  const QByteArray& password) {
    // For a zip archive `path` itself is extracted; for a packaged program it is swapped, after
    // the members are written out, for the archive of that fixed name inside `folder`.
    QString archive = path;
    if (source == launcher::LaunchSource::Program) {
        QFile program(path);
        if (!program.open(QIODevice::ReadOnly)) {
            fail(Name, QStringLiteral("%1: cannot open: %2").arg(path, program.errorString()));
            return std::nullopt;
        }
        // `locatePackage` and `writePackageMembers` may throw `LauncherError`, which becomes a
        // message and no result, like a file that cannot be opened.
        try {
            launcher::writePackageMembers(program, launcher::locatePackage(program), folder + u'/');
        } catch (const launcher::LauncherError& e) {
            fail(Name, QStringLiteral("%1: %2").arg(path, e.text()));
            return std::nullopt;
        }
        archive = QDir(folder).filePath(QStringLiteral("QMBZARC.ZIP"));
    }
    // Every entry ("*") is extracted into `folder` with the given password; any result other than
    // `zrOk` ends with the component's own message.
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
    // Reached when no entry name contains ".bld" in any letter case, an empty archive included.
    fail(Name, QStringLiteral("%1: the archive holds no show file").arg(path));
    return std::nullopt;
}

} // namespace

// Parses the options, unpacks an archive or program when needed, loads and numbers the show,
// renders the slide and saves it. It returns 0 on success, 1 when a step has already reported its
// failure, or the status of `line.fail`.
int renderCommand(const QStringList& args) {
    QString path, out;
    // Only a starting value: `--slide` is declared required and bounded to 0..INT_MAX.
    int slide = -1;
    QSize size(1280, 960);
    int dpi = 96;
    QByteArray password = zip::defaultArchivePassword();
    const CommandLine line(
        Name,
        "Composes one slide of a show as the player shows it and writes it as a PNG.\n"
        "An Overlay slide is composed over the slide before it; other slides start on black.",
        {text("PATH", {}, path,
              "a show file (its pictures beside it or where it names them), a zip\n"
              "archive of a show, or a packaged program")
             .required("which show? (lumi render PATH --slide N -o OUT.png)"),
         integer("--slide", "N", slide, 0, INT_MAX, "the slide, 0-based in show order")
             .required("which slide? (--slide N, 0-based)"),
         app::size("--size", size, "the screen size to compose for (default 1280x960)"),
         integer("--dpi", "N", dpi, 1, 10000,
                 "convert stored twips and font sizes at N dots per inch (default 96)"),
         text("--password", "P", password,
              "the password of encrypted archive entries (default: the built-in one)"),
         text("-o", "OUT.png", out, "where to write the picture")
             .alias("--output")
             .required("where to? (-o OUT.png)")});
    // A status from `parse` ends the command at once, before any application is started.
    if (const auto status = line.parse(args))
        return *status;
    const auto app = startApplication(QtNeeds::Drawing);
    overrideDpi(dpi);

    // A missing path or a folder is refused before any unpacking is tried.
    if (!QFileInfo(path).isFile())
        return line.fail(QStringLiteral("%1: no such file").arg(path));

    // Packed media go to a private folder that is removed when the command ends.
    QTemporaryDir unpacked;
    // A plain show file is loaded from `path` as it stands; only archives and programs replace it.
    QString showPath = path;
    const launcher::LaunchSource source = launcher::detectSource(path);
    if (source != launcher::LaunchSource::ShowFile) {
        // Only archives and programs need the temporary folder, so only they fail when it cannot
        // be made.
        if (!unpacked.isValid())
            return line.fail(QStringLiteral("cannot create a temporary folder"));
        const auto extracted = unpackShow(path, source, unpacked.path(), password);
        // `unpackShow` has already printed its message, so only the exit code is returned.
        if (!extracted)
            return 1;
        showPath = *extracted;
    }

    // Declared before `slideShow`, which holds its address, so it is destroyed after it.
    gfx::ImageList thumbnails;
    show::TSlideShow slideShow(nullptr, &thumbnails);
    try {
        // A false result returns 1 with no message of its own here; read errors thrown as
        // `ShowReadError` are reported with the path.
        if (!slideShow.LoadFromFile(showPath))
            return 1;
        // Media of an unpacked show are looked for in the temporary folder beside the extracted
        // show file.
        if (source != launcher::LaunchSource::ShowFile)
            launcher::resolveMediaBesideShow(slideShow, unpacked.path());
    } catch (const show::ShowReadError& e) {
        return line.fail(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    // Slides are numbered before the range check and the render. Example: a show of 5 slides with
    // --slide 5 gives "the show has 5 slides (0 to 4), not slide 5".
    slideShow.NumberSlides();
    if (slide >= slideShow.count())
        return line.fail(QStringLiteral("%1: the show has %2 slides (0 to %3), not slide %4")
                             .arg(path)
                             .arg(slideShow.count())
                             .arg(slideShow.count() - 1)
                             .arg(slide));
    QImage picture;
    try {
        picture = render::RenderSlide(slideShow, slide, size);
    } catch (const render::RenderError& e) {
        return line.fail(QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())));
    }
    // A null picture from the renderer and a failed save give the same message.
    if (picture.isNull() || !picture.save(out, "PNG"))
        return line.fail(QStringLiteral("%1: cannot write the picture").arg(out));
    return 0;
}

} // namespace lumi::app
