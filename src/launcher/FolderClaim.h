#pragma once
// Who still uses a working folder. Each run holds a shared lock on the folder's owner file for as
// long as it plays; the lock goes with the process, however it ends (a kill included). A folder whose
// owner file nobody locks is a leftover of a run that is gone, and the next start removes it.
#include <QString>

namespace lumi::launcher {

inline const QString kOwnerFileName = QStringLiteral(".lumi-owner");

class FolderClaim {
public:
    FolderClaim() = default;
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    // Claims `folder` (with trailing '/'), which must exist; false when it cannot (the run then goes on
    // unclaimed: the folder is only not swept for it).
    bool claim(const QString& folder);
    // Ends the claim; the owner file is removed when no other run shares the folder.
    void release();

private:
    int m_fd = -1;
    QString m_folder;
};

// Removes every folder `<temp>/<name>-<uid>/` of ours whose owner file no live run locks: the files a
// killed or failed run left behind, which would otherwise fill a small temporary folder.
void sweepStaleWorkingFolders(const QString& tempDirectory);

} // namespace lumi::launcher
