/*
 * Paints TBackground values onto RGB32 images with PaintBackground and checks single pixels. The
 * cases are the plain default, a solid colour, a hatch pattern, textures tiled from the top-left
 * or centred, a texture dropped for an overlay owner, and a missing versus a corrupt texture file.
 * Colours are stored with red in the low byte, so 0x0000FF reads back as qRgb(255, 0, 0) and
 * 0xFF0000 as blue.
 */
#include "render/BackgroundPaint.h"
#include "render/RenderError.h"
#include "show/Slide.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumi::render {
namespace {

QImage paint(const show::TBackground& background, int width, int height) {
    QImage target(width, height, QImage::Format_RGB32);
    // A sentinel that no check expects, so any pixel the painter leaves untouched fails the
    // comparison.
    target.fill(qRgb(1, 2, 3));
    PaintBackground(background, target, width, height);
    return target;
}

TEST(Background, ColourAndPatterns) {
    show::TBackground plain;
    // A default-constructed background paints every checked pixel black.
    const QImage black = paint(plain, 20, 10);
    for (QPoint p : {QPoint(0, 0), QPoint(10, 5), QPoint(19, 9)})
        EXPECT_EQ(black.pixel(p), qRgb(0, 0, 0));

    show::TBackground solid;
    solid.Color = 0xFFFFFF;
    solid.Brush_Style = show::bsSolid;
    // With bsSolid the test expects only the edge pixels in the colour and the interior black.
    const QImage s = paint(solid, 20, 10);
    EXPECT_EQ(s.pixel(0, 5), qRgb(255, 255, 255)); // the one-pixel outline in the colour
    EXPECT_EQ(s.pixel(19, 9), qRgb(255, 255, 255));
    EXPECT_EQ(s.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(s.pixel(18, 8), qRgb(0, 0, 0));

    show::TBackground hatched;
    hatched.Color = 0x0000FF; // red
    hatched.Brush_Style = show::bsDiagCross;
    // Along row 9, columns 9 and 14 are expected black and column 10 red, so lines in both
    // diagonal directions are checked.
    const QImage h = paint(hatched, 24, 24);
    EXPECT_EQ(h.pixel(9, 9), qRgb(0, 0, 0));
    EXPECT_EQ(h.pixel(14, 9), qRgb(0, 0, 0)); // both diagonals
    EXPECT_EQ(h.pixel(10, 9), qRgb(255, 0, 0));
    EXPECT_EQ(h.pixel(0, 0), qRgb(255, 0, 0)); // the outline covers the pattern's corner
}

class TextureTest : public ::testing::Test {
protected:
    // A 100 x 80 texture whose top-left pixel is marked.
    QString writeTexture(int width = 100, int height = 80) {
        // Green with one magenta pixel, so the origin of each tile or of the centred copy can be
        // found.
        QImage t(width, height, QImage::Format_RGB32);
        t.fill(qRgb(0, 255, 0));
        t.setPixel(0, 0, qRgb(255, 0, 255));
        // The width is part of the name, so a second texture of another size does not overwrite
        // the first.
        const QString path = m_dir.filePath(QStringLiteral("tex%1.bmp").arg(width));
        t.save(path, "BMP");
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(TextureTest, TilesFromTheTopLeftAndCentresWhenNotTiled) {
    show::TSlide owner;
    show::TBackground& b = owner.Background;
    b.Use_Texture = true;
    b.Texture = writeTexture();
    const QImage tiled = paint(b, 250, 100);
    // With a 100 x 80 texture, tile origins fall at x = 0, 100, 200 and y = 0, 80. The 250 x 100
    // area cuts off the third column and the second row.
    for (QPoint p : {QPoint(0, 0), QPoint(100, 0), QPoint(200, 0), QPoint(0, 80), QPoint(200, 80)})
        EXPECT_EQ(tiled.pixel(p), qRgb(255, 0, 255)) << p.x() << "," << p.y();
    EXPECT_EQ(tiled.pixel(249, 99), qRgb(0, 255, 0));

    b.Texture_Tiled = false;
    const QImage centred = paint(b, 250, 100);
    // Centred offsets are (250 - 100) / 2 = 75 and (100 - 80) / 2 = 10, so the marker sits at (75,
    // 10) and the column left of it is background.
    EXPECT_EQ(centred.pixel(75, 10), qRgb(255, 0, 255));
    EXPECT_EQ(centred.pixel(74, 10), qRgb(0, 0, 0));
    b.Texture = writeTexture(300, 200); // larger than the area: its middle shows
    // A 300 x 200 texture is offset by (250 - 300) / 2 = -25 horizontally, so pixel (0, 0) lands
    // inside the green body and the marker is cut off.
    const QImage cut = paint(b, 250, 100);
    EXPECT_EQ(cut.pixel(0, 0), qRgb(0, 255, 0));

    // The owner is an overlay slide: colour and pattern, no texture.
    owner.Overlay = true;
    // b is a reference into owner.Background, so only the owner's flag changes between this paint
    // and the ones above.
    EXPECT_EQ(paint(b, 250, 100).pixel(125, 50), qRgb(0, 0, 0));
}

TEST_F(TextureTest, MissingTextureIsSkippedAndAnUnreadableOneRaises) {
    show::TBackground b;
    b.Use_Texture = true;
    b.Color = 0xFF0000; // blue
    b.Texture = m_dir.filePath(QStringLiteral("gone.bmp"));
    // A nonexistent texture file is skipped quietly and only the blue colour shows.
    EXPECT_EQ(paint(b, 10, 10).pixel(5, 5), qRgb(0, 0, 255));
    b.Texture = m_dir.filePath(QStringLiteral("bad.bmp"));
    QFile bad(b.Texture);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The bytes start with a bitmap signature but hold no valid bitmap. An existing but unreadable
    // file must throw RenderError rather than be skipped.
    bad.write("BMnot really a bitmap");
    bad.close();
    QImage target(10, 10, QImage::Format_RGB32);
    EXPECT_THROW(PaintBackground(b, target, 10, 10), RenderError);
}

} // namespace
} // namespace lumi::render
