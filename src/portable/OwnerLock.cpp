#include "portable/OwnerLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumi::portable {

namespace {

std::string ownerPath(const std::string& folder) { return folder + "/" + kOwnerFileName; }

int openOwnerFile(const std::string& folder, bool create) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    return ::open(ownerPath(folder).c_str(), flags, 0600);
}

// True while the open owner file is still the one under the folder's name: a sweep may have removed it
// between our open and our lock.
bool stillLinked(int fd, const std::string& folder) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(ownerPath(folder).c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

} // namespace

OwnerLock::~OwnerLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OwnerLock::claim(const std::string& folder) {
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
        ::mkdir(folder.c_str(), 0700);
    }
    return false;
}

void OwnerLock::release() {
    if (m_fd < 0)
        return;
    // Only the last run sharing the folder removes the owner file.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && stillLinked(m_fd, m_folder))
        ::unlink(ownerPath(m_folder).c_str());
    ::close(m_fd);
    m_fd = -1;
}

bool removeIfAbandoned(const std::string& folder, const std::function<void(const std::string&)>& remove) {
    const int fd = openOwnerFile(folder, false);
    if (fd < 0)
        return false; // not a folder of ours, or one being set up
    const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillLinked(fd, folder);
    if (abandoned)
        remove(folder);
    ::close(fd);
    return abandoned;
}

void sweepAbandoned(const std::string& parent, const std::function<bool(const std::string& name)>& ours,
                    const std::function<void(const std::string&)>& remove) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir)
        return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && ours(name))
            candidates.push_back(parent + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& folder : candidates) {
        struct stat info;
        if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
            removeIfAbandoned(folder, remove);
    }
}

} // namespace lumi::portable
