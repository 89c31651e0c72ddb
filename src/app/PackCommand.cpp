// lumi pack SHOW [MEDIA...] -o OUT [--password P] [--system]: writes a self-contained player. By default
// the portable launcher with the player's runtime and the show attached; with --system a copy of this
// executable with the show attached, which needs the libraries installed.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/RuntimeMemberWriter.h"
#include "app/RuntimeWalk.h"

#include "gfx/ImageList.h"
#include "launcher/Launch.h"
#include "launcher/PackageFormat.h"
#include "launcher/ShowMedia.h"
#include "platform/zip/ArchivePassword.h"
#include "platform/zip/ZipWriter.h"
#include "show/FilePath.h"
#include "show/SlideShow.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace lumi::app {

namespace {

const QString kCommand = QStringLiteral("pack");
// Above this many bytes of media the terminal shows a progress bar.
constexpr qint64 kProgressBarFrom = 32 << 20;

// These are the parsed arguments. `media` is empty unless MEDIA files were given, `system` selects
// the copy of this executable over the portable launcher, and `quick` selects the faster runtime
// compression.
struct PackOptions {
    QString show;
    QStringList media;
    QString out;
    QByteArray password;
    bool system = false;
    bool quick = false;
};

// Draws "packing [#####.....]  50%" on one terminal line.
void drawProgress(double share) {
    // The '\r' returns to the start of the line, so each call redraws over the last one. A share
    // of 0.5 gives 20 '#', 20 '.' and " 50%".
    constexpr int kWidth = 40;
    const int filled = int(share * kWidth);
    std::fprintf(stderr, "\rpacking [%s%s] %3d%%", QByteArray(filled, '#').constData(),
                 QByteArray(kWidth - filled, '.').constData(), int(share * 100));
    std::fflush(stderr);
}

// The files to store, in order, each under its base name; false after one line saying what is wrong.
bool collectMembers(const PackOptions& options, const show::TSlideShow& show,
                    std::vector<zip::ArchiveMember>& members) {
    // The show file is always the first member, followed by the media in the order they were
    // collected.
    const QFileInfo showInfo(options.show);
    // The player finds the show file by ".bld" in its name.
    QString showName = showInfo.fileName();
    // A name already holding ".bld" in any case is kept. "show.txt" is stored as "show.bld", and
    // "a.b.txt" as "a.b.bld", because completeBaseName drops only the last suffix.
    if (!showName.toLower().contains(QStringLiteral(".bld")))
        showName = showInfo.completeBaseName() + QStringLiteral(".bld");
    members.push_back({showName, showInfo.absoluteFilePath()});

    QStringList sources;
    // Each MEDIA file named on the command line must exist. A duplicate is not filtered out here
    // and fails below, at the name clash check.
    if (!options.media.isEmpty()) {
        for (const QString& m : options.media) {
            if (!QFileInfo(m).isFile()) {
                fail(kCommand, QStringLiteral("%1: no such file").arg(m));
                return false;
            }
            sources.append(QFileInfo(m).absoluteFilePath());
        }
    } else {
        // Without MEDIA, each file the show refers to is looked up beside the show, ignoring case.
        // A file already collected by its absolute path is added once, and a missing one only gets
        // a note.
        const QDir folder = showInfo.absoluteDir();
        for (const QString& stored : launcher::referencedMedia(show)) {
            const QString found = show::findFileIgnoringCase(folder.filePath(show::storedNamePart(stored)));
            if (QFileInfo(found).isFile()) {
                if (!sources.contains(QFileInfo(found).absoluteFilePath()))
                    sources.append(QFileInfo(found).absoluteFilePath());
            } else {
                std::fprintf(stderr, "lumi pack: note: %s is not beside the show; left out\n",
                             show::storedNamePart(stored).toLocal8Bit().constData());
            }
        }
    }
    for (const QString& source : sources)
        members.push_back({QFileInfo(source).fileName(), source});

    // Stored names are compared lower-cased. So "Sun.png" and "sun.PNG" from different folders
    // fail, and so does a media file that has the show's own stored name.
    std::map<QString, QString> byName; // lower-cased stored name -> source
    for (const zip::ArchiveMember& m : members) {
        const auto [it, added] = byName.emplace(m.storedName.toLower(), m.sourcePath);
        if (!added) {
            fail(kCommand, QStringLiteral("two files would be stored as %1: %2 and %3")
                               .arg(m.storedName, it->second, m.sourcePath));
            return false;
        }
    }
    return true;
}

// The program a portable package starts with: the launcher built beside this program.
QString portableLauncherPath() {
    // The portable launcher is expected in the same folder as the running executable. packCommand
    // checks that it exists.
    return QFileInfo(launcher::ownExecutablePath()).absoluteDir().filePath(QStringLiteral("lumi-portable"));
}

// Writes OUT: the program's image (`image`, all of it), the package header with `runtime`, the archive,
// the trailer.
bool writePlayer(const QString& out, const QString& imagePath, const QByteArray& runtime,
                 const QString& archivePath, QString* error) {
    QFile self(imagePath);
    QFile archive(archivePath);
    if (!self.open(QIODevice::ReadOnly) || !archive.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1 or the archive").arg(imagePath);
        return false;
    }
    // Both the archive and the runtime are held to the launcher's size limit before anything is
    // written.
    if (archive.size() > launcher::kMaxArchiveSize || runtime.size() > launcher::kMaxArchiveSize) {
        *error = QStringLiteral("the show and its media come to more than 4 GiB");
        return false;
    }
    const qint64 image = launcher::imageSize(self);
    // QSaveFile writes to a temporary file and replaces OUT only on commit, so any failure below
    // leaves no partial OUT behind.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(out, file.errorString());
        return false;
    }
    // The lambda rewinds and copies `count` bytes in chunks of at most 1 MiB. It returns false on
    // an empty read or a short write, which also ends a read that stops early.
    auto copy = [&file](QFile& from, qint64 count) {
        from.seek(0);
        while (count > 0) {
            const QByteArray chunk = from.read(std::min<qint64>(count, 1 << 20));
            if (chunk.isEmpty() || file.write(chunk) != chunk.size()) return false;
            count -= chunk.size();
        }
        return true;
    };
    // The layout is the image, then the header (16 bytes plus the runtime), then the archive, then
    // a 16-byte trailer that carries the image size. Each write is checked against its expected
    // length, and && stops at the first failure.
    const bool written =
        copy(self, image) &&
        file.write(launcher::packageHeader(archive.size(), runtime)) == 16 + runtime.size() &&
        copy(archive, archive.size()) && file.write(launcher::packageTrailer(image)) == 16;
    if (!written || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(out, file.errorString());
        return false;
    }
    // The result is made executable for everyone and readable by group and others, on top of the
    // permissions it already has.
    QFile::setPermissions(out, QFile::permissions(out) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                   QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

} // namespace

// The order is: parse, load the show, collect members, zip them into a temporary file beside OUT,
// build the runtime unless --system is given, then write the player and print its sizes and path.
int packCommand(const QStringList& args) {
    PackOptions options;
    const CommandLine line(
        kCommand,
        "Writes OUT, a player that carries the show file and its media and the player's runtime (its\n"
        "libraries, plugins and fonts), so it runs where only the C library is installed. Without MEDIA,\n"
        "every file the show refers to that lies beside it goes in.",
        {text("SHOW", {}, options.show, "the show file").required(),
         rest("MEDIA", options.media, "the files to store beside it"),
         text("-o", "OUT", options.out, "the player to write").alias("--output").required(),
         text("--password", "P", options.password, "encrypt the entries with P"),
         flag("--system", options.system, "a small player that needs this program's libraries installed"),
         flag("--quick", options.quick,
              "compress the runtime in seconds rather than minutes, for a larger player (for trying out)")});
    if (const auto status = line.parse(args))
        return *status;
    const auto app = startApplication(QtNeeds::Core);
    if (!QFileInfo(options.show).isFile())
        return fail(kCommand, QStringLiteral("%1: no such file").arg(options.show));

    show::TSlideList slides;
    gfx::ImageList thumbnails;
    show::TSlideShow show(&slides, &thumbnails);
    try {
        // A false load is reported as "not a show file". Any std::exception thrown while reading
        // is reported with its message.
        if (!show.LoadFromFile(options.show))
            return fail(kCommand, QStringLiteral("%1: not a show file").arg(options.show));
    } catch (const std::exception& e) {
        return fail(kCommand, QStringLiteral("%1: %2").arg(options.show, QString::fromLocal8Bit(e.what())));
    }

    std::vector<zip::ArchiveMember> members;
    if (!collectMembers(options, show, members)) return 1;
    // The summed file sizes decide only whether the progress bar is drawn.
    qint64 total = 0;
    for (const zip::ArchiveMember& m : members)
        total += QFileInfo(m.sourcePath).size();

    // The temporary archive is created in OUT's folder, and the XXXXXX is replaced by a unique
    // name. The QTemporaryFile removes it when it goes out of scope, on every return path.
    QTemporaryFile archive(
        QFileInfo(options.out).absoluteDir().filePath(QStringLiteral(".lumi-pack-XXXXXX.zip")));
    if (!archive.open()) return fail(kCommand, QStringLiteral("%1: cannot write beside it").arg(options.out));
    // The file is closed so that writeArchive can write it by name. The QTemporaryFile object
    // still owns it and deletes it later.
    archive.close();
    zip::ArchiveOptions archiveOptions;
    archiveOptions.password = options.password;
    // The bar is drawn only when the media reach 32 MiB and standard error is a terminal.
    const bool bar = total >= kProgressBarFrom && ::isatty(STDERR_FILENO);
    if (bar) archiveOptions.progress = drawProgress;
    QString error;
    const bool packed = zip::writeArchive(archive.fileName(), members, archiveOptions, &error);
    // The newline ends the line that drawProgress kept rewriting with '\r'.
    if (bar) std::fputs("\n", stderr);
    if (!packed) return fail(kCommand, error);
    QByteArray runtime;
    // With --system the image stays this executable and the runtime stays empty, so the header
    // carries no runtime.
    QString image = launcher::ownExecutablePath();
    if (!options.system) {
        image = portableLauncherPath();
        if (!QFileInfo(image).isFile())
            return fail(kCommand, QStringLiteral("%1 is missing; --system packs without it").arg(image));
        std::vector<RuntimeSource> files;
        RuntimeMemberStats stats;
        // If the walk fails, the runtime stays empty. Either way an empty runtime means failure,
        // and `error` holds the message of whichever step failed.
        if (walkRuntime(launcher::ownExecutablePath(), files, &error))
            runtime = buildRuntimeMember(
                std::move(files), options.quick ? RuntimeCompression::Quick : RuntimeCompression::Small,
                &stats, &error);
        if (runtime.isEmpty())
            return fail(kCommand, error);
    }
    if (!writePlayer(options.out, image, runtime, archive.fileName(), &error))
        return fail(kCommand, error);
    const double mb = 1024.0 * 1024.0;
    std::printf("%.1f MB: program %.1f MB, runtime %.1f MB, show %.1f MB\n",
                QFileInfo(options.out).size() / mb, QFileInfo(image).size() / mb, runtime.size() / mb,
                QFileInfo(archive.fileName()).size() / mb);
    // The note appears only when a password other than the built-in one was set.
    if (!options.password.isEmpty() && options.password != zip::defaultArchivePassword())
        std::fprintf(stderr,
                     "lumi pack: note: the entries use another password than the built-in one; "
                     "play it with lumi play %s --password ...\n",
                     options.out.toLocal8Bit().constData());
    std::printf("%s\n", options.out.toLocal8Bit().constData());
    return 0;
}

} // namespace lumi::app
