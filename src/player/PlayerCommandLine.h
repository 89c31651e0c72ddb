#pragma once
// The player's options (`lumi play PATH [options]` reads them) and a run with them: the full-screen
// window, or the headless host in virtual time with its trace, frames and scripted keys.
#include "player/PlayShow.h"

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

// Plays `show` from its first slide with the options; returns PlayShow's result, or -1 (after a
// message on standard error) when an output file cannot be written or the key script is bad.
int playWithOptions(show::TSlideShow& show, ZipAccess* zipComponent, const PlayerOptions& options,
                    const PlayerEngines& engines, SlideSounds* sounds = nullptr);

} // namespace lumi::player
