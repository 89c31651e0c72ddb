#pragma once
// Shows a loaded show: numbers its slides, prepares the sound output, runs the player window modally
// until the show ends or the viewer stops it, and tears everything down again.
#include "player/ModalHost.h"
#include "player/PlayerEngines.h"
#include "player/SlideSounds.h"
#include "show/SlideShow.h"

namespace lumi::player {

class PlayerObserver;
class ZipAccess;

struct PlayServices {
    PlayerEngines engines;
    SlideSounds* sounds = nullptr; // null: no sound
    PlayerObserver* observer = nullptr;
};

// Freed picture buffers stay in the process's heap instead of going back to the system, so that the
// next slide's buffers of the same size do not fault their pages in again (a step would otherwise
// spend most of its time there at 1920 x 1080). Called by PlayShow.
void keepPictureBuffersInHeap();

// Plays `show` from `startIndex` (a valid index of a show with at least one slide) in `host`; returns
// the index at which play ended: startIndex, or the slide on screen when the viewer stopped it.
int PlayShow(show::TSlideShow& show, int startIndex, ZipAccess* zipComponent, ModalHost& host,
             const PlayServices& services);

} // namespace lumi::player
