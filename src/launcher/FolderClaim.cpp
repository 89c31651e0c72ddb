/*
 * Ties each working folder to the run that uses it through a portable owner lock, and clears
 * leftovers at start. The sweep passes the temp folder's names ending in "-<uid>" to
 * portable::sweepAbandoned, and each folder it reports goes to removeFolder, which deletes the
 * files, then the owner file, then the folder.
 */
#include "launcher/FolderClaim.h"

#include "launcher/WorkingFolder.h"

#include <QFile>
#include <unistd.h>

namespace lumi::launcher {

namespace {

std::string nativeFolder(const QString& folder) {
    return QFile::encodeName(folder.endsWith(u'/') ? folder.chopped(1) : folder).toStdString();
}

void removeFolder(const QString& folder) {
    DeleteFolderFiles(folder);
    ::unlink(QFile::encodeName(folder + kOwnerFileName).constData());
    ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace

bool FolderClaim::claim(const QString& folder) { return m_lock.claim(nativeFolder(folder)); }

void sweepStaleWorkingFolders(const QString& tempDirectory) {
    const std::string suffix = QStringLiteral("-%1").arg(::getuid()).toStdString();
    portable::sweepAbandoned(
        nativeFolder(tempDirectory),
        [&suffix](const std::string& name) {
            // Needs a prefix before the suffix: for uid 1000, "Tour-1000" matches but "-1000"
            // alone does not.
            return name.size() > suffix.size() &&
                   name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        },
        [](const std::string& folder) { removeFolder(QFile::decodeName(folder.c_str()) + u'/'); });
}

} // namespace lumi::launcher
