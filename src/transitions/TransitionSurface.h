#pragma once
// The player's picture control as the transition engine sees it. The player's window (or the headless
// host) implements it: `canvas` is SlideCanvas, the picture the control holds; the screen shows the
// canvas except while an overlay is up, when it shows the frames the engine presents.
//
// A run goes: beginOverlay (the engine has copied the canvas as the screen's old image), the caller
// puts the new picture into the canvas, one `present` per frame, endOverlay. The engine keeps the
// canvas in RGB32 (it converts it once before a run if needed).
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
    // Brings `rect` of `frame` to the screen. `frame` is the whole screen image as the overlay shows
    // it (the canvas's size; frame and canvas share coordinates); only `rect` changed since the last
    // call. Every call is one frame: under the virtual clock it costs the host's frame time. The frame
    // is only valid during the call: copy what must be kept.
    virtual void present(const QImage& frame, const QRect& rect) = 0;
    // The screen shows the canvas again (a window repaints from it when it next paints).
    virtual void endOverlay() = 0;
    // True when another window hides part of `rect` (control coordinates) from the screen.
    virtual bool isCovered(const QRect& rect) const {
        (void)rect;
        return false;
    }
};

} // namespace lumi::transitions
