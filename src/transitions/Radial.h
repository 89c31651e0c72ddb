#pragma once
// Clock hands pivoting on the centre (styles 1 to 3), the middle of an edge (styles 4 and 5) or a
// corner (styles 6 and 7) sweep the frame, revealing the slice they pass over.
#include "transitions/MaskedTransition.h"
#include "transitions/RadialWalk.h"

#include <optional>

namespace lumi::transitions {

class TRadialTransition : public TMaskedTransition {
public:
    QString GetDescription() const override { return QStringLiteral("Radial"); }
    int styleCount() const override { return 7; }
    int SubStyleCount(int style) const override;
    int ReverseSubStyle(int style, int subStyle) const override;

protected:
    int CalcUnits(const TTETransitionData& data) override;
    void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous, int step) override;
    // With hard edges every frame draws only the slices swept in that frame.
    bool ClearsMaskAfterFrame() const override { return !UsesSmoothing(); }

private:
    // Where a hand pivots and where its walk position 1 lies.
    struct Sweep {
        QPoint pivot;
        int offset;
        unsigned corners;
    };
    Sweep centreSweep(int style1SubStyle) const;
    Sweep edgeSweep(int edge) const;
    Sweep cornerSweep(int corner) const;
    // Draws the sweep's walk positions position - step + 1 .. position (nothing for a step of 0).
    void drawSlice(MaskShape& shape, const Sweep& sweep, int position, int step);
    // A hand of style 1 at `position`; counter-clockwise hands count back from the same start, and
    // `ahead` moves them one position on, where they share a start with a clockwise hand.
    void drawCentreHand(MaskShape& shape, int style1SubStyle, int position, int step, bool ahead = false);
    void drawPair(MaskShape& shape, const Sweep& sweep, int kind, bool swapMeeting, int position, int step);

    std::optional<RadialWalk> m_walk;
};

} // namespace lumi::transitions
