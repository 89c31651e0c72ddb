// Scaled copies take, for every target pixel, the source pixel under its centre, whichever way the
// row is copied (runs, groups of eight, single pixels), and stay inside both images.
#include "EffectDriver.h"

#include "transitions/ScaledCopy.h"

#include <gtest/gtest.h>

namespace lumi::transitions {
namespace {

TEST(ScaledCopy, EveryPixelIsTheSourcePixelUnderItsCentre) {
    struct Case {
        QSize source;
        QRect area;
    };
    // Shrinking by a little (runs), by less than half (groups), by more (single pixels), no change in
    // width, growing, and areas reaching past the target on every side.
    const Case cases[] = {
        {{300, 7}, {0, 0, 290, 5}},   {{300, 7}, {0, 0, 200, 7}}, {{300, 7}, {3, 1, 151, 4}},
        {{300, 7}, {0, 0, 90, 3}},    {{300, 7}, {0, 0, 76, 3}},  {{300, 7}, {0, 0, 60, 6}},
        {{300, 7}, {0, 0, 300, 2}},   {{40, 3}, {0, 0, 250, 6}},  {{300, 7}, {-20, -2, 260, 9}},
        {{300, 7}, {100, 3, 290, 9}}, {{17, 1}, {0, 0, 9, 1}},
    };
    for (const Case& c : cases) {
        const QImage source = test::coded(c.source.width(), c.source.height(), 7);
        QImage target(250, 6, QImage::Format_RGB32);
        target.fill(qRgb(1, 2, 3));
        const QImage before = target.copy();
        scaleInto(source, target, c.area);
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                QRgb wanted = before.pixel(x, y);
                if (c.area.contains(x, y)) {
                    const int sx =
                        int((2 * qint64(x - c.area.left()) + 1) * source.width() / (2 * c.area.width()));
                    const int sy =
                        int((2 * qint64(y - c.area.top()) + 1) * source.height() / (2 * c.area.height()));
                    wanted = source.pixel(sx, sy);
                }
                ASSERT_EQ(target.pixel(x, y), wanted)
                    << c.area.width() << " wide at (" << x << ", " << y << ")";
            }
        }
    }
}

} // namespace
} // namespace lumi::transitions
