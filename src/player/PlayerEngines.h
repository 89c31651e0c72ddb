#pragma once
// The composition, the picture decoding and the transition run the player calls. The real ones come
// from render/ and transitions/; tests hand in small stand-ins.
#include "render/LoadPicture.h"
#include "show/Slide.h"
#include "transitions/RunTransition.h"

#include <QByteArray>
#include <QImage>
#include <QRegion>
#include <functional>
#include <vector>

namespace lumi::player {

using ComposeFn = std::function<void(show::TSlide& slide, QImage& bitmap, quint8 flags,
                                     QRegion& changedRegion, const render::PreloadedPicture* preloaded)>;
// Runs on the preloading thread once the picture's bytes are read.
using DecodeFn = std::function<void(const show::TSlide& slide, render::PreloadedPicture& preloaded)>;
using TransitionFn = std::function<int(
    show::TTransition& transition, const QImage& newBitmap, transitions::TransitionSurface& control,
    show::TSlide* slide, const transitions::AbortQuery& abortQuery, const std::vector<quint8>& pool)>;

struct PlayerEngines {
    ComposeFn compose;
    TransitionFn runTransition;
    // None: the composition decodes the bytes itself, on the main thread.
    DecodeFn decodePicture = nullptr;
};

// render::Compose, transitions::RunTransition and render::DecodePreloaded.
PlayerEngines realEngines();

} // namespace lumi::player
