/*
 * Tests the in-place quarter and half turns on images whose pixels encode letters or coordinates.
 * Also tests that TruncToInt rounds toward zero and gives 0 outside its range. fromRows and toRows
 * move letters into the red channel and back, so expected images read as rows of text.
 */
#include "gfx/Rotate.h"
#include "gfx/TruncToInt.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace lumi::gfx {
namespace {

// Pixels named by letters: each pixel's value is its letter.
QImage fromRows(const std::vector<std::string>& rows) {
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(rows[size_t(y)][size_t(x)], 0, 0));
    return image;
}

std::vector<std::string> toRows(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += char(qRed(image.pixel(x, y)));
        rows.push_back(row);
    }
    return rows;
}

struct TurnCase {
    void (*turn)(QImage&);
    std::vector<std::string> expected;
};

TEST(Rotate, ThreeByTwoTurnsAsDocumented) {
    const QImage source = fromRows({"abc", "def"});
    const TurnCase cases[] = {
        {Rotate90, {"da", "eb", "fc"}},
        {Rotate270, {"cf", "be", "ad"}},
        {Rotate180, {"fed", "cba"}},
    };
    for (const TurnCase& c : cases) {
        QImage image = source;
        c.turn(image);
        EXPECT_EQ(toRows(image), c.expected);
        // Turning keeps the 32-bit RGB format.
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
}

TEST(Rotate, OnePixelStaysAndQuarterTurnsUndoEachOther) {
    for (auto turn : {Rotate90, Rotate180, Rotate270}) {
        QImage one = fromRows({"x"});
        turn(one);
        EXPECT_EQ(toRows(one), std::vector<std::string>{"x"});
    }
    // Larger than one cache tile in both directions, odd sizes.
    QImage big(131, 77, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    QImage turned = big;
    Rotate90(turned);
    ASSERT_EQ(turned.size(), QSize(77, 131));
    EXPECT_EQ(turned.pixel(76, 0), big.pixel(0, 0)); // old top-left ends at the top-right
    Rotate270(turned);
    // A quarter turn each way must restore the exact image, size included.
    EXPECT_EQ(turned, big);
    QImage half = big;
    Rotate180(half);
    Rotate180(half);
    EXPECT_EQ(half, big);
}

TEST(TruncToInt, RoundsTowardZeroAndGivesZeroOutsideRange) {
    const struct {
        long double in;
        int out;
    } cases[] = {
        {2.9L, 2}, {-2.9L, -2}, {319.5L, 319}, {0.0L, 0}, {-0.5L, 0}, {1e30L, 0}, {-1e30L, 0},
        // Beyond 32 bits only the low half of the 64-bit result is kept.
        {4294967296.0L + 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncToInt(c.in), c.out) << double(c.in);
    // NaN and infinity give 0 as well.
    EXPECT_EQ(TruncToInt(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(TruncToInt(std::numeric_limits<long double>::infinity()), 0);
}

} // namespace
} // namespace lumi::gfx
