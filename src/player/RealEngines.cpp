/*
 * Builds the engines the player runs with outside tests: the composition wrapped in a lambda, plus
 * the transition run and preloaded-picture decoding as plain functions.
 */
#include "player/PlayerEngines.h"

#include "render/Compose.h"

namespace lumi::player {

PlayerEngines realEngines() {
    return PlayerEngines{
        [](show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changed,
           const render::PreloadedPicture* preloaded) {
            render::Compose(slide, bitmap, flags, changed, preloaded);
        },
        &transitions::RunTransition,
        &render::DecodePreloaded,
    };
}

} // namespace lumi::player
