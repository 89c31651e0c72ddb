#pragma once
// Two shapes that share a frame's units, each moving at half the speed: one at (p + 1) div 2, the other
// at p div 2. The first takes the larger half of the step when the frame's first unit is odd, the
// second otherwise, so each shape's positions follow on from its previous frame without a gap.
namespace lumi::transitions {

struct SharedStep {
    int first, firstShare;
    int second, secondShare;
};

// `position` is the frame's position, `step` the units since the previous frame (both at least 1).
inline SharedStep shareStep(int position, int step) {
    const int half = step / 2;
    const bool firstLeads = (position - step + 1) % 2 != 0;
    return {(position + 1) / 2, firstLeads ? step - half : half, position / 2, firstLeads ? half : step - half};
}

} // namespace lumi::transitions
