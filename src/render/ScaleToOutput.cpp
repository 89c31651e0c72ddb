/*
 * Converts a slide working copy from the show's design coordinates to output pixels. outputScale
 * derives one factor per axis. ScaleToOutput applies them in place, horizontal measures by fx and
 * vertical ones by fy, and returns the factors for drawing that scales later. A second call on the
 * same slide would scale it again.
 */
#include "render/ScaleToOutput.h"

#include "gfx/Geometry.h"
#include "show/SlideShow.h"

namespace lumi::render {

using gfx::scaledBy;

OutputScale outputScale(const show::TSlide& slide, QSize output) {
    // A slide without a show, or a design dimension of zero, gives factors of 1, which leave the
    // geometry unchanged.
    if (!slide.Show || slide.Show->DesignSize.x == 0 || slide.Show->DesignSize.y == 0)
        return {};
    // For a 640 x 480 design drawn at 1280 x 720, fx is 2 and fy is 1.5.
    return {static_cast<long double>(output.width()) / slide.Show->DesignSize.x,
            static_cast<long double>(output.height()) / slide.Show->DesignSize.y};
}

OutputScale ScaleToOutput(show::TSlide& slide, QSize output) {
    const OutputScale s = outputScale(slide, output);
    slide.FocusRect.Left = scaledBy(slide.FocusRect.Left, s.fx);
    slide.FocusRect.Right = scaledBy(slide.FocusRect.Right, s.fx);
    slide.FocusRect.Top = scaledBy(slide.FocusRect.Top, s.fy);
    slide.FocusRect.Bottom = scaledBy(slide.FocusRect.Bottom, s.fy);
    // The frame fields are 16-bit, as the model stores them.
    slide.FrameLeft = qint16(scaledBy(slide.FrameLeft, s.fx));
    slide.FrameWidth = qint16(scaledBy(slide.FrameWidth, s.fx));
    slide.FrameTop = qint16(scaledBy(slide.FrameTop, s.fy));
    slide.FrameHeight = qint16(scaledBy(slide.FrameHeight, s.fy));
    slide.ZoomTarget = qint16(scaledBy(slide.ZoomTarget, s.fx));
    slide.ZoomOrigin.x = scaledBy(slide.ZoomOrigin.x, s.fx);
    slide.ZoomOrigin.y = scaledBy(slide.ZoomOrigin.y, s.fy);
    slide.Transition.BlockWidth = quint16(scaledBy(slide.Transition.BlockWidth, s.fx));
    slide.Transition.BlockHeight = quint16(scaledBy(slide.Transition.BlockHeight, s.fy));
    for (auto& caption : slide.Captions) {
        // Hidden captions keep their design positions; for visible ones only Left, Width and Top
        // change.
        if (!caption->Visible)
            continue;
        caption->Left = qint16(scaledBy(caption->Left, s.fx));
        caption->Width = qint16(scaledBy(caption->Width, s.fx));
        caption->Top = qint16(scaledBy(caption->Top, s.fy));
    }
    return s;
}

} // namespace lumi::render
