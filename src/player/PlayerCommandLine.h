#pragma once
// The player's options (`lumi play PATH [options]` reads them); player/window/PlayWithOptions.h runs
// a show with them.
#include <QSize>
#include <QString>
#include <optional>

namespace lumi::player {

struct PlayerOptions {
    bool headless = false;
    std::optional<QSize> size; // headless screen size; the display's by default
    QString framesDir;         // headless: write presented frames here as PNG
    int every = 1;             // ... every Nth of them
    QString traceFile;         // headless: one JSON line per event ("-": standard output)
    QString keys;              // headless: scripted input
    qint64 untilMs = -1;       // headless: stop at this virtual time
    int fps = 0;               // headless: virtual time a presented frame costs is 1000/fps ms (0: none)
};

} // namespace lumi::player
