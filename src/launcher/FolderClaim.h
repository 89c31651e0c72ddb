#pragma once
// Who still uses a working folder: the run's claim on it (see portable/OwnerLock.h). A folder nobody
// claims is a leftover of a run that is gone, and the next start removes it.
#include "portable/OwnerLock.h"

#include <QString>

namespace lumi::launcher {

inline const QString kOwnerFileName = QString::fromLatin1(portable::kOwnerFileName);

class FolderClaim {
public:
    // Claims `folder` (with trailing '/'), which must exist; false when it cannot (the run then goes on
    // unclaimed: the folder is only not swept for it).
    bool claim(const QString& folder);
    // Ends the claim; the owner file is removed when no other run shares the folder.
    void release() { m_lock.release(); }

private:
    portable::OwnerLock m_lock;
};

// Removes every folder `<temp>/<name>-<uid>/` of ours whose owner file no live run locks: the files a
// killed or failed run left behind, which would otherwise fill a small temporary folder.
void sweepStaleWorkingFolders(const QString& tempDirectory);

} // namespace lumi::launcher
