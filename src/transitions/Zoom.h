#pragma once
// Enlarges a detail of the previous slide's picture until it fills that picture's frame, leaving the
// rest of the old screen (and the previous captions) as they were.
#include "show/Types.h"
#include "transitions/TimedTransitionEffect.h"

#include <QRegion>
#include <vector>

namespace lumi::transitions {

// The source rectangle of every zoom step, from nearly the whole bitmap down to the detail that is
// `zoomWidth` wide at `origin`. Empty when the detail is not inside the bitmap horizontally or
// vertically, or has no width: such a zoom does not run.
std::vector<show::TRectI> zoomRectangles(const QSize& bitmap, int zoomWidth, const QPoint& origin);

class TZoomTransition : public TTimedTransitionEffect {
public:
    QString GetDescription() const override { return QStringLiteral("Zoom"); }
    bool AllowsTwoPasses() const override { return false; }
    bool NeedsSourceSnapshot() const override { return false; }

    // The picture whose detail is enlarged; not owned.
    const QImage* bitmapToZoom = nullptr;
    int zoomWidth = 0;
    QPoint zoomOrigin;
    // Where the detail is drawn on the frame (left, top, right, bottom; right and bottom exclusive).
    show::TRectI zoomRect{-1, -1, -1, -1};
    // Areas of the frame that stay untouched; lent, not owned.
    const QRegion* keptRegion = nullptr;

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;
    void Finalize(TTETransitionData& data) override;

private:
    void drawStep(TTETransitionData& data, int index);

    std::vector<show::TRectI> m_rects;
    QRegion m_clip;
    QImage m_framePicture;
};

} // namespace lumi::transitions
