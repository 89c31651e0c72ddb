#pragma once
// The Qt application a command needs. It is made after the command has read its arguments, so that
// `--help` and argument errors start nothing, and commands that draw nothing start no GUI.
#include <QCoreApplication>
#include <memory>

namespace lumi::app {

enum class QtNeeds {
    Core,    // files and images only
    Screen,  // the screen's resolution when there is a screen; else as Core (96 dpi)
    Drawing, // fonts and painters: a GUI application, offscreen without a display
    Windows, // widgets: offscreen when headless or without a display
};

// Keeps main's arguments for the application made later (Qt holds on to them).
void keepProgramArguments(int& argc, char** argv);
std::unique_ptr<QCoreApplication> startApplication(QtNeeds needs, bool headless = false);

// Converts stored twips and font sizes at `dpi` instead of the screen's resolution.
void overrideDpi(int dpi);

} // namespace lumi::app
