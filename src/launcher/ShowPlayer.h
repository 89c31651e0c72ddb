#pragma once
// The one seam between the launcher and the player: the launcher hands over a loaded show with at
// least one slide, and its zip component for extracting pictures and sounds on demand.
#include <functional>

namespace lumi::show {
class TSlideShow;
}
namespace lumi::zip {
class ZipComponent;
}

namespace lumi::launcher {

struct ShowPlayer {
    // Plays the show from its first slide; `zip` is null for a show played from its own folder.
    // Returns the slide at which play ended.
    std::function<int(show::TSlideShow& show, zip::ZipComponent* zip)> playShow;
    // Called by the clean-up, so that no library from the working folder stays loaded; may be empty.
    std::function<void()> unloadSoundLibrary;
};

} // namespace lumi::launcher
