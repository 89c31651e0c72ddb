#pragma once
// The composition and the transition run the player calls. The real ones come from render/ and
// transitions/; tests hand in small stand-ins.
#include "show/Slide.h"
#include "transitions/RunTransition.h"

#include <QByteArray>
#include <QImage>
#include <QRegion>
#include <functional>
#include <vector>

namespace lumi::player {

using ComposeFn = std::function<void(show::TSlide& slide, QImage& bitmap, quint8 flags,
                                     QRegion& changedRegion, const QByteArray* preloaded)>;
using TransitionFn = std::function<int(
    show::TTransition& transition, const QImage& newBitmap, transitions::TransitionSurface& control,
    show::TSlide* slide, const transitions::AbortQuery& abortQuery, const std::vector<quint8>& pool)>;

struct PlayerEngines {
    ComposeFn compose;
    TransitionFn runTransition;
};

// render::Compose and transitions::RunTransition.
PlayerEngines realEngines();

} // namespace lumi::player
