#pragma once
// What one pass of an effect works on, and the small value types of the engine.
#include "show/Types.h"

#include <QImage>
#include <QRect>
#include <vector>

namespace lumi::transitions {

// clNone: "no colour", the intermediate picture then takes the control's own colour (black here).
constexpr show::TColor clNone = 0x1FFFFFFF;

// Settings of a two-pass run.
struct TTEPass2OptionsType {
    bool DistributedTime = false;
    bool Reversed = false;
    bool UseSolidColor = true;
    show::TColor SolidColor = clNone;
};

// Rectangles changed in the current frame, for effects that change several separate places at once.
class TFCDirtyRects {
public:
    explicit TFCDirtyRects(const QRect& bounds) : m_bounds(bounds) {}
    // Clipped to the bounds; empty rectangles are dropped.
    void add(const QRect& rect);
    void clear() { m_rects.clear(); }
    const std::vector<QRect>& rects() const { return m_rects; }
    int count() const { return int(m_rects.size()); }
    QRect bounds() const { return m_bounds; }

private:
    QRect m_bounds;
    std::vector<QRect> m_rects;
};

// One pass: from the source image to the destination image, drawn into the work image when there is
// one, else straight onto the frame canvas (what the overlay shows). All images are RGB32 and the
// frame's size; the frame canvas is a view into the host's screen image at the transition rectangle.
struct TTETransitionData {
    QImage* source = nullptr;
    QImage* destination = nullptr;
    QImage* work = nullptr;
    QImage* frameCanvas = nullptr;
    int width = 0;
    int height = 0;
    int frames = 0;

    QImage& canvas() const { return work ? *work : *frameCanvas; }
    QRect frameRect() const { return QRect(0, 0, width, height); }
};

// Where a timed run stands, for tools that trace the frames.
struct FrameInfo {
    int pass = 1;
    int position = 0;
    int step = 0;
    int units = 0;
};

} // namespace lumi::transitions
