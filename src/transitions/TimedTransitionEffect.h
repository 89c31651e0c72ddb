#pragma once
// An effect that runs through a number of units in `Milliseconds`, pacing its frames so that slow
// machines skip units rather than run late and fast ones wait rather than end early.
#include "transitions/TransitionEffect.h"

namespace lumi::transitions {

class TTimedTransitionEffect : public TTransitionEffect {
public:
    // Creates the dirty list; subclasses return the number of units the effect runs through.
    virtual int Initialize(TTETransitionData& data);
    // Frees the dirty list.
    virtual void Finalize(TTETransitionData& data);
    // Draws the frame for `position` of `units`; the base only runs the throttled abort check.
    virtual void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous);
    virtual int MinStep() const { return 1; }

protected:
    void ExecuteFrames(TTETransitionData& data) override;
    virtual void RunTimed(int minStep, int units, TTETransitionData& data);

private:
    void runFullSpeed(int minStep, int units, TTETransitionData& data);
    // The last picture shown is exactly the new appearance, however the frames ended.
    void finalCopy(TTETransitionData& data);
    void present(TTETransitionData& data, int position, int step);
};

} // namespace lumi::transitions
