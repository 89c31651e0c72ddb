#include "player/PlayerEngines.h"

#include "render/Compose.h"

namespace lumi::player {

PlayerEngines realEngines() {
    return PlayerEngines{
        [](show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changed, const QByteArray* preloaded) {
            render::Compose(slide, bitmap, flags, changed, preloaded);
        },
        &transitions::RunTransition,
    };
}

} // namespace lumi::player
