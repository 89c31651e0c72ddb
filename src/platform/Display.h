#pragma once
// What the show model needs to know of the screen: its size in pixels and its logical resolution.
// Taken from the primary screen when a GUI application exists, else from settings (96 dpi).
#include <QSize>

namespace lumi::platform {

struct DisplayInfo {
    QSize screenSize{1024, 768};
    int logicalDpi = 96;
};

// The current display: an override if one was set, else the primary screen, else the defaults.
DisplayInfo currentDisplay();
// Overrides the display (the `--dpi` and `--size` options, tests); std::nullopt-like reset via clear.
void setDisplayOverride(const DisplayInfo& info);
void clearDisplayOverride();

} // namespace lumi::platform
