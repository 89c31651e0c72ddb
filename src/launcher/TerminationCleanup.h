#pragma once
// A run ended by SIGHUP, SIGINT or SIGTERM (a closed terminal, Ctrl+C, a log-out or a kill) must not
// leave the show's files behind. The signal is handed to a watcher thread, which waits for the archive
// writer to finish its current file, empties and removes the working folder, and ends the process by
// the same signal. The same path serves the window and the headless player.
#include <QString>
#include <mutex>

namespace lumi::launcher {

// Installs the handlers and starts the watcher once per process; later calls do nothing.
void installTerminationCleanup();

// The working folder (with trailing '/') to remove when a signal ends the run, and the lock that
// whoever writes into it holds; an empty folder clears it.
void setFolderToCleanOnSignal(const QString& folder, std::recursive_mutex* writerLock);

} // namespace lumi::launcher
