#pragma once
// Moves the new picture in over the old one, or the old one out over the new one, in any of ten
// directions; either picture can be scaled into its share of the frame instead of moving.
#include "transitions/TimedTransitionEffect.h"

namespace lumi::transitions {

class TSlideTransition : public TTimedTransitionEffect {
public:
    TSlideTransition();

    QString GetDescription() const override { return QStringLiteral("Slide"); }

    bool ElasticSrc = false; // the old picture is squeezed into its share
    bool ElasticDst = false; // the new picture is stretched into its share
    bool SlideOut = false;   // the old picture moves out instead of the new one moving in
    // Draw as when another window covers the transition rectangle (which is also asked of the control
    // at Initialize): a moving picture is then drawn whole every frame instead of scrolling what the
    // screen shows. Both give the same frames.
    bool covered = false;

    int Initialize(TTETransitionData& data) override;
    void RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) override;

    // Where the pictures stand at a position of a straight or diagonal slide.
    struct Layout {
        QRect newArea, oldArea;
        QPoint newOffset, oldOffset; // top-left of the moving new and old pictures
    };
    Layout layoutAt(int position) const;
    // The centred rectangle of tedIn and tedOut at a position.
    QRect centreAt(int position) const;

private:
    void drawStraight(TTETransitionData& data, const Layout& now, const Layout& before);
    void drawDiagonal(TTETransitionData& data, const Layout& now, const Layout& before);
    void drawCentre(TTETransitionData& data, int position, int previous);
    void drawMoving(QImage& canvas, const QImage& picture, const QRect& area, const QPoint& offset,
                    const QRect& areaBefore, const QPoint& offsetBefore);
    void drawInPlace(QImage& canvas, const QImage& picture, const QRect& now, const QRect& before);

    show::TTEEffectDirection m_direction = show::tedDown;
    bool m_out = false, m_stretchNew = false, m_squeezeOld = false, m_covered = false;
    int m_units = 0, m_width = 0, m_height = 0;
    QRect m_changed;
};

} // namespace lumi::transitions
