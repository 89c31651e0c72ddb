#pragma once
// Errors raised inside a transition run. RunTransition swallows every one of them: the viewer then
// sees the new picture without the effect.
#include <stdexcept>
#include <string>

namespace lumi::transitions {

class TransitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An effect with nothing to draw (no units) ends this way; nobody reports it.
class SilentAbort : public TransitionError {
public:
    SilentAbort() : TransitionError("silent abort") {}
};

} // namespace lumi::transitions
