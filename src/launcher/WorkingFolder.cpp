/*
 * Provides file-system helpers for the run's working folder, built on POSIX calls. listFolder
 * reads a folder with lstat semantics, so symbolic links are seen as links. FindFiles and
 * DeleteFolderFiles filter that listing. makeWorkingFolder creates the per-user folder and refuses
 * it unless the path is a real folder owned by the caller.
 */
#include "launcher/WorkingFolder.h"

#include "platform/zip/NameMatch.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumi::launcher {

namespace {

QString withSlash(QString folder) {
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

struct DirEntry {
    QString name;
    struct stat info;
};

// lstat of every entry but "." and "..", in the order the directory yields them.
std::vector<DirEntry> listFolder(const QString& folder) {
    // An empty list means the folder could not be opened or holds nothing but "." and "..".
    std::vector<DirEntry> entries;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) return entries;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        DirEntry entry{QFile::decodeName(e->d_name), {}};
        // The entry is examined relative to the open directory and without following links. An
        // entry that vanished since readdir is simply left out.
        if (::fstatat(::dirfd(dir), e->d_name, &entry.info, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

} // namespace

QString GetTempDirectory() {
    QString temp = QDir::tempPath();
    if (temp.isEmpty()) temp = QStringLiteral("/tmp");
    QDir().mkpath(temp);
    return withSlash(temp);
}

QString makeWorkingFolder(const QString& tempDirectory, const QString& baseName, QString* error) {
    // For example, temp "/tmp", base "lumi" and uid 1000 give "/tmp/lumi-1000".
    const QString folder = withSlash(tempDirectory) + baseName + u'-' + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(tempDirectory);
    // EEXIST is accepted so a second copy reuses the folder. What already exists is checked next.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("Cannot create the working folder %1: %2")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat info;
    // lstat reports a symbolic link as a link, not a folder, so a link planted at the path is
    // refused here.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        *error = QStringLiteral("The working folder %1 is not a folder of this user's").arg(folder);
        return {};
    }
    // An existing folder of this user whose mode is not exactly 0700 is set back to 0700.
    if ((info.st_mode & 0777) != 0700) ::chmod(path.constData(), 0700);
    return withSlash(folder);
}

void FindFiles(const QString& mask, QStringList& list) {
    const qsizetype cut = mask.lastIndexOf(u'/');
    const QString folder = mask.left(cut + 1);
    // As on the original platform, "*.*" also takes names without a dot.
    const QString pattern = mask.mid(cut + 1) == u"*.*" ? QStringLiteral("*") : mask.mid(cut + 1);
    for (const DirEntry& e : listFolder(folder.isEmpty() ? QStringLiteral(".") : folder)) {
        // Because the mode comes from lstat, a link to a folder is not treated as a folder and can
        // still match.
        if (e.name.startsWith(u'.') || S_ISDIR(e.info.st_mode)) continue;
        if (zip::wildcardMatch(pattern, e.name)) list.append(folder + e.name);
    }
}

void DeleteFolderFiles(const QString& folder) {
    const QString dir = withSlash(folder);
    QStringList doomed;
    // The whole listing is read before anything is unlinked.
    for (const DirEntry& e : listFolder(dir)) {
        if (e.name.startsWith(u'.') || S_ISDIR(e.info.st_mode)) continue;
        // Clear the read-only state of plain files only: chmod would follow a link to its target.
        if (S_ISREG(e.info.st_mode) && !(e.info.st_mode & S_IWUSR))
            ::chmod(QFile::encodeName(dir + e.name).constData(), (e.info.st_mode & 07777) | S_IWUSR);
        doomed.append(dir + e.name);
    }
    // unlink removes a symbolic link itself, never its target.
    for (const QString& path : doomed)
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace lumi::launcher
