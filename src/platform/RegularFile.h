#pragma once
// Media come from other people's archives and folders: a FIFO or a device under a picture's name
// would block a reader forever, so media are opened only when they are regular files.
#include <QFile>
#include <QString>

namespace lumi::platform {

// Opens `path` for reading into `file` without blocking: fails (with errno set) when the path does not
// name a regular file, following symbolic links as a plain open would.
bool openRegularFile(QFile& file, const QString& path);

// True when `path` names a regular file now; for readers that open by name themselves.
bool isRegularFile(const QString& path);

// Writes all `size` bytes to `fd`, going on after interruptions; false with errno set (ENOSPC when
// the system wrote nothing without saying why) when it cannot.
bool writeAll(int fd, const char* data, qint64 size);

} // namespace lumi::platform
