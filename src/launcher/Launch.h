#pragma once
// Starting the launcher from the program entry: a packaged program, or `lumi play PATH`.
#include "launcher/PlayFreeStandingForm.h"

namespace lumi::launcher {

// The running program's own file.
QString ownExecutablePath();

// True when the program file carries a package: our trailer, or a program of the original platform.
bool hasAttachedPackage(const QString& programPath);

// What a path given to `lumi play` holds: a packaged program, a zip archive, or else a show file.
LaunchSource detectSource(const QString& path);

// The whole run with the launcher window (a QApplication must exist); returns the exit status.
int runLauncher(const QString& path, LaunchSource source, LaunchSettings settings);

// The bare program without a package: reports that no show is attached; returns the exit status.
int reportNoShowAttached();

} // namespace lumi::launcher
