#pragma once
// Builds the engine effect for one run from a slide's transition settings.
#include "show/Slide.h"
#include "transitions/TransitionEffect.h"

#include <QImage>
#include <memory>

namespace lumi::transitions {

// The effect of `settings`' catalogue row (its TransitionNumber must be a row, not 255), configured
// through the effect's own setters, which refuse values they do not accept. `owner` is the TTransition
// that keeps a zoom's ZoomRegion (`settings` may be a working copy of it). `slide` may be null.
std::unique_ptr<TTransitionEffect> CreateEffect(show::TTransition& owner, const show::TTransition& settings,
                                                const QImage& newBitmap, show::TSlide* slide);

// True for the kinds whose effect is written: the others run as the flicker-free cut for now.
bool hasOwnEffect(show::TTransitionType kind);

} // namespace lumi::transitions
