#pragma once
// Runs the transition into a slide on the player's picture control.
#include "show/Slide.h"
#include "transitions/TransitionSurface.h"

#include <QImage>
#include <functional>
#include <vector>

namespace lumi::transitions {

// Asked now and then during a run; true ends the run early (it still ends on the new picture).
using AbortQuery = std::function<bool()>;

// `newBitmap` is the new slide's picture (for a pan the whole composed slide, which may be larger than
// the control); `slide` the slide entered (may be null); `pool` the style sheet's TransitionPool.
// Errors inside the run are swallowed. Returns 0.
int RunTransition(show::TTransition& transition, const QImage& newBitmap, TransitionSurface& control,
                  show::TSlide* slide, const AbortQuery& abortQuery, const std::vector<quint8>& pool);

} // namespace lumi::transitions
