/*
 * Tests nearest-neighbour stretching: its target coverage, its refusal of sizes above the picture
 * byte limit, and its one-pass turned form. Also tests hatch patterns anchored to the bitmap
 * origin. Images are built pixel by pixel, then read back pixel by pixel or as text cells.
 */
#include "gfx/Hatch.h"
#include "gfx/Stretch.h"
#include "platform/image/PictureLimit.h"

#include <gtest/gtest.h>

namespace lumi::gfx {
namespace {

TEST(Stretch, NearestNeighbourCoversTheWholeTarget) {
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(1, 0, qRgb(0, 0, 255));
    const QImage wide = stretchNearest(source, 5, 3);
    ASSERT_EQ(wide.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(wide.pixel(0, y), qRgb(255, 0, 0));
        EXPECT_EQ(wide.pixel(1, y), qRgb(255, 0, 0));
        // Two source columns spread over five target columns: columns 0 and 1 take red and 3 and 4
        // take blue. The middle column is not checked.
        EXPECT_EQ(wide.pixel(3, y), qRgb(0, 0, 255));
        EXPECT_EQ(wide.pixel(4, y), qRgb(0, 0, 255));
    }
    // Shrinking picks pixels, it does not average them.
    const QImage narrow = stretchNearest(wide, 2, 1);
    // Shrinking back to two columns keeps one pure source colour each, with no blend of red and
    // blue.
    EXPECT_EQ(narrow.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(narrow.pixel(1, 0), qRgb(0, 0, 255));
    // A zero-width target gives a null image.
    EXPECT_TRUE(stretchNearest(source, 0, 4).isNull());
}

TEST(Stretch, RefusesSizesAboveThePictureLimit) {
    const auto saved = platform::image::pictureLimitBytes();
    // The limit is set to 40000 bytes, exactly 100 x 100 pixels at 4 bytes each. So 101 x 100 is
    // refused and 100 x 100 is allowed.
    platform::image::setPictureLimitBytes(100 * 100 * 4);
    QImage source(2, 2, QImage::Format_RGB32);
    EXPECT_TRUE(stretchNearest(source, 101, 100).isNull());
    EXPECT_FALSE(stretchNearest(source, 100, 100).isNull());
    // The saved limit is restored before the next checks, so they run against the usual limit.
    platform::image::setPictureLimitBytes(saved);
    // 2^20 x 2^20 is 2^40 pixels and is refused, and so is a negative width.
    EXPECT_FALSE(platform::image::pictureSizeAllowed(1 << 20, 1 << 20));
    EXPECT_FALSE(platform::image::pictureSizeAllowed(-1, 10));
}

// Counts line pixels in the 8 x 8 cell at the origin.
std::string cell(const QImage& image) {
    std::string s;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            s += image.pixel(x, y) == qRgb(0, 0, 0) ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(Hatch, PatternsAlignToTheBitmapOriginAndRepeatEveryEightPixels) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    drawHatch(image, image.rect(), Hatch::ForwardDiagonal, qRgb(0, 0, 0));
    EXPECT_EQ(cell(image), "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\n");
    // (9, 9) lies on the diagonal of the next cell, showing the pattern repeats every 8 pixels;
    // (9, 10) just below it keeps the red fill.
    EXPECT_EQ(image.pixel(9, 9), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(9, 10), qRgb(255, 0, 0)); // the fill shows between the lines

    QImage cross(16, 16, QImage::Format_RGB32);
    cross.fill(qRgb(255, 255, 255));
    // Drawn only inside the area, yet aligned to the bitmap, not the area.
    drawHatch(cross, QRect(1, 1, 14, 14), Hatch::Cross, qRgb(0, 0, 0));
    // (4, 1) turns black just inside the area while (4, 0), outside it, stays white.
    EXPECT_EQ(cross.pixel(4, 1), qRgb(0, 0, 0));
    EXPECT_EQ(cross.pixel(4, 0), qRgb(255, 255, 255));
    // (2, 3) black and (2, 2) white fix where the lines fall relative to the bitmap's origin.
    EXPECT_EQ(cross.pixel(2, 3), qRgb(0, 0, 0));
    EXPECT_EQ(cross.pixel(2, 2), qRgb(255, 255, 255));
}

} // namespace
} // namespace lumi::gfx

#include "gfx/Rotate.h"

namespace lumi::gfx {
namespace {

// The one-pass form must give exactly the pixels of stretching, then turning.
TEST(Stretch, TurnedStretchEqualsStretchThenTurn) {
    QImage source(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x * 19, y * 31, x * y));
    const struct {
        Turn turn;
        void (*rotate)(QImage&);
    } turns[] = {{Turn::Quarter, Rotate90}, {Turn::Half, Rotate180}, {Turn::ThreeQuarters, Rotate270}};
    // The frame sizes include ones wider and narrower than the source and a single pixel.
    for (const QSize frame : {QSize(20, 9), QSize(5, 11), QSize(7, 13), QSize(1, 1)}) {
        for (const auto& t : turns) {
            // For quarter turns the stretch target swaps width and height, so that after turning
            // it has the frame's size.
            const bool quarter = t.turn != Turn::Half;
            QImage expected = stretchNearest(source, quarter ? frame.height() : frame.width(),
                                             quarter ? frame.width() : frame.height());
            t.rotate(expected);
            EXPECT_EQ(stretchNearestTurned(source, frame.width(), frame.height(), t.turn), expected)
                << frame.width() << "x" << frame.height() << " turn " << int(t.turn);
        }
    }
}

} // namespace
} // namespace lumi::gfx
