#include "transitions/ZoomPreparation.h"

#include "render/Compose.h"
#include "show/SlideShow.h"
#include "transitions/PixelOps.h"

namespace lumi::transitions {

using namespace show;

void prepareZoom(TZoomTransition& zoom, TTransition& owner, TSlide* slide, const QImage& newBitmap) {
    if (!slide)
        return;
    TSlide* predecessor = slide->Predecessor();
    if (!predecessor || !predecessor->Show || !predecessor->Show->StyleSheet)
        return;
    TSlide previous(predecessor->Show);
    previous.PrepareForDisplay(*predecessor, *predecessor->Show->StyleSheet);
    QRegion& kept = owner.makeZoomRegion();
    {
        // Captions only: their areas go into the kept region, and the frame of the picture that is not
        // drawn lands in FrameLeft, FrameTop, FrameWidth and FrameHeight.
        QImage scratch = copyOfFrame(newBitmap);
        render::Compose(previous, scratch, render::cfCaptions, kept);
    }
    zoom.zoomWidth = slide->ZoomTarget;
    zoom.zoomOrigin = QPoint(slide->ZoomOrigin.x, slide->ZoomOrigin.y);
    zoom.keptRegion = &kept;
    zoom.bitmapToZoom = slide->Show ? slide->Show->LastPicture.get() : nullptr;
    const int b = previous.BorderWidth;
    zoom.zoomRect = TRectI{previous.FrameLeft + b, previous.FrameTop + b, previous.FrameLeft + previous.FrameWidth - b,
                           previous.FrameTop + previous.FrameHeight - b};
}

} // namespace lumi::transitions
