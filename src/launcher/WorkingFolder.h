#pragma once
// The launcher's file-system helpers: the temporary folder, the run's working folder, listing and
// emptying it.
#include <QString>
#include <QStringList>

namespace lumi::launcher {

// The system's temporary folder with a trailing '/', created when missing (failure ignored).
QString GetTempDirectory();

// `<temp>/<base name>-<uid>/`, created with mode 0700. Two copies of one program run by one user
// share it. Empty, with the reason in `error`, when the path is a symbolic link, not a folder, or
// someone else's: another user could otherwise read the show or plant files in it.
QString makeWorkingFolder(const QString& tempDirectory, const QString& baseName, QString* error);

// Appends the full path of every file in the mask's folder whose name matches the mask's pattern
// (without regard to case), in directory order; names starting with "." and sub-folders are skipped.
void FindFiles(const QString& mask, QStringList& list);

// Deletes every file of the folder (read-only ones too), leaving dot-files and sub-folders.
// Failures are ignored.
void DeleteFolderFiles(const QString& folder);

} // namespace lumi::launcher
