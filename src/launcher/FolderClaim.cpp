#include "launcher/FolderClaim.h"

#include "launcher/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumi::launcher {

namespace {

QByteArray ownerPath(const QString& folder) { return QFile::encodeName(folder + kOwnerFileName); }

int openOwnerFile(const QString& folder, bool create) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    return ::open(ownerPath(folder).constData(), flags, 0600);
}

// True while the open owner file is still the one under the folder's name: a sweep may have removed it
// between our open and our lock.
bool stillLinked(int fd, const QString& folder) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(ownerPath(folder).constData(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

void removeFolder(const QString& folder) {
    DeleteFolderFiles(folder);
    ::unlink(ownerPath(folder).constData());
    ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace

FolderClaim::~FolderClaim() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderClaim::claim(const QString& folder) {
    release();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = openOwnerFile(folder, true);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_SH) == 0 && stillLinked(fd, folder)) {
            m_fd = fd;
            m_folder = folder;
            return true;
        }
        ::close(fd);
        // Swept under us: make the folder again and retry.
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    return false;
}

void FolderClaim::release() {
    if (m_fd < 0)
        return;
    // Only the last run sharing the folder removes the owner file.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && stillLinked(m_fd, m_folder))
        ::unlink(ownerPath(m_folder).constData());
    ::close(m_fd);
    m_fd = -1;
}

void sweepStaleWorkingFolders(const QString& tempDirectory) {
    const QString suffix = u'-' + QString::number(::getuid());
    const QDir temp(tempDirectory);
    for (const QString& name :
         temp.entryList({u'*' + suffix}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString folder = temp.filePath(name) + u'/';
        struct stat info;
        if (::lstat(QFile::encodeName(folder.chopped(1)).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        const int fd = openOwnerFile(folder, false);
        if (fd < 0)
            continue; // not a folder of ours, or one from before owner files
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillLinked(fd, folder))
            removeFolder(folder);
        ::close(fd);
    }
}

} // namespace lumi::launcher
