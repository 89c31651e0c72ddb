#pragma once
// Runs the transition into a slide on the player's picture control.
#include "show/Slide.h"
#include "transitions/TransitionSurface.h"

#include <QImage>
#include <functional>
#include <vector>

namespace lumi::transitions {

class TTransitionEffect;

// Asked now and then during a run (at most every 300 ms of the run); true ends the run early (it still
// ends on the new picture).
using AbortQuery = std::function<bool()>;
// Called with the effect right after it is made, before it is prepared (tools that trace the frames or
// feed a zoom its data by hand).
using EffectHook = std::function<void(TTransitionEffect&)>;

// `newBitmap` is the new slide's picture (for a pan the whole composed slide, which may be larger than
// the control); `slide` the slide entered (may be null); `pool` the style sheet's TransitionPool, used
// when the TransitionNumber is 255 (a pool with no usable number gives the flicker-free cut).
// Afterwards the control's canvas holds the new picture (for a zoom, the zoom's last frame).
// Errors inside the run are swallowed. Returns 0.
int RunTransition(show::TTransition& transition, const QImage& newBitmap, TransitionSurface& control,
                  show::TSlide* slide, const AbortQuery& abortQuery, const std::vector<quint8>& pool);
// The same run, handing the effect to `onEffect` first.
int RunTransitionWith(show::TTransition& transition, const QImage& newBitmap, TransitionSurface& control,
                      show::TSlide* slide, const AbortQuery& abortQuery, const std::vector<quint8>& pool,
                      const EffectHook& onEffect);

// A copy of the last run's final frame (the control's picture where the run drew nothing).
const QImage& FinalFrameBitmap();
// The first error the last run swallowed (running out of memory, an effect that could not start), or
// empty. An effect with nothing to draw is no error.
const QString& LastRunError();

// The catalogue number a random transition (255) runs: drawn from the pool, never a never-random row.
quint8 pickFromPool(const std::vector<quint8>& pool);

} // namespace lumi::transitions
