#pragma once
// A play run with the command line's options: the full-screen window, or the headless host in
// virtual time with its trace, frames and scripted keys.
#include "player/PlayShow.h"
#include "player/PlayerCommandLine.h"

namespace lumi::player {

// Plays `show` from its first slide with the options; returns PlayShow's result, or -1 (after a
// message on standard error) when an output file cannot be written or the key script is bad.
int playWithOptions(show::TSlideShow& show, ZipAccess* zipComponent, const PlayerOptions& options,
                    const PlayerEngines& engines, SlideSounds* sounds = nullptr);

} // namespace lumi::player
