#pragma once
// The player's picture control as the transition engine sees it. The player's window (or the headless
// host) implements it: `canvas` is SlideCanvas, the picture the control holds; the screen shows the
// canvas except while an overlay is up, when it shows the frames the engine presents.
#include <QImage>
#include <QRect>

namespace lumi::transitions {

class TransitionSurface {
public:
    virtual ~TransitionSurface() = default;

    // SlideCanvas: the caller puts the new picture here while the overlay hides the change.
    virtual QImage& canvas() = 0;
    // From now on the screen keeps showing what it shows; only presented frames change it.
    virtual void beginOverlay() = 0;
    // Brings `rect` of `frame` (frame and canvas share coordinates) to the screen. Under the virtual
    // clock a presented frame costs the host's frame time.
    virtual void present(const QImage& frame, const QRect& rect) = 0;
    // The screen shows the canvas again.
    virtual void endOverlay() = 0;
};

} // namespace lumi::transitions
