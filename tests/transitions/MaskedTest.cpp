// The masked base's paths that the circle does not take: a mask cleared after every frame, and
// several dirty rectangles per frame, on a probe that reveals one column from each side per unit.
#include "TransitionTestSupport.h"

#include "transitions/MaskedTransition.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

class ColumnsFromBothSides : public TMaskedTransition {
public:
    QString GetDescription() const override { return QStringLiteral("Columns"); }

protected:
    int CalcUnits(const TTETransitionData& data) override { return (data.width + 1) / 2 + 1; }
    bool ClearsMaskAfterFrame() const override { return true; }
    void DrawMask(MaskShape& shape, int position, const TTETransitionData& data, int previous, int) override {
        // Columns previous .. position - 1 from the left and their mirror images from the right.
        const QRect left(previous, 0, position - previous, data.height);
        const QRect right(data.width - position, 0, position - previous, data.height);
        shape.addRect(left);
        shape.addRect(right);
        m_dirtyRects->add(left);
        m_dirtyRects->add(right);
        m_updateRect = left | right;
    }
};

TEST(MaskedBase, ClearedMaskAndDirtyRectanglesRevealOnlyEachFramesColumns) {
    for (const int smoothing : {0, 2}) {
        test::VirtualClockScope clock;
        const QImage old = test::oldPicture(30, 6), next = test::newPicture(30, 6);
        HeadlessSurface surface(old);
        ColumnsFromBothSides effect;
        effect.setSmoothingLevel(smoothing);
        effect.Milliseconds = 0;
        std::vector<std::pair<FrameInfo, QImage>> frames;
        surface.setSink([&](const QImage& screen, const QRect&, qint64) { frames.push_back({effect.frameInfo(), screen.copy()}); });
        ASSERT_TRUE(effect.Prepare(surface, old.rect()));
        surface.canvas() = next;
        effect.Execute();
        ASSERT_GE(frames.size(), 10u);
        for (const auto& [info, screen] : frames) {
            if (info.position >= info.units || smoothing)
                continue;
            for (int x = 0; x < 30; ++x) {
                const bool revealed = x < info.position || x >= 30 - info.position;
                EXPECT_EQ(screen.pixel(x, 3), (revealed ? next : old).pixel(x, 3)) << "position " << info.position << " x " << x;
            }
        }
        EXPECT_EQ(frames.back().second, next) << smoothing;
    }
}

} // namespace
} // namespace lumi::transitions
