#include "render/BackgroundPaint.h"

#include "gfx/Geometry.h"
#include "gfx/Hatch.h"
#include "platform/image/Decoders.h"
#include "platform/image/PictureLimit.h"
#include "render/Colors.h"
#include "render/RenderError.h"
#include "show/FilePath.h"
#include "show/Slide.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <array>
#include <optional>

namespace lumi::render {

namespace {

// Brush styles by stored value: bsSolid and bsClear have no hatch.
constexpr std::array<std::optional<gfx::Hatch>, 8> Hatches{
    std::nullopt,
    std::nullopt,
    gfx::Hatch::Horizontal,
    gfx::Hatch::Vertical,
    gfx::Hatch::ForwardDiagonal,
    gfx::Hatch::BackwardDiagonal,
    gfx::Hatch::Cross,
    gfx::Hatch::DiagonalCross,
};

// Null when there is no texture file; raises when there is one we can't read.
QImage readTexture(const QString& storedPath) {
    const QString path = show::findFileIgnoringCase(storedPath);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RenderError(QStringLiteral("Cannot open texture \"%1\": %2").arg(path, file.errorString()));
    const auto decoded = platform::image::decodeWithQt(file.read(platform::image::pictureLimitBytes()), "BMP");
    if (!decoded.ok())
        throw RenderError(QStringLiteral("The texture \"%1\" is not a valid bitmap: %2").arg(path, decoded.error));
    return decoded.image;
}

} // namespace

void PaintBackground(const show::TBackground& background, QImage& target, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    auto offscreen = platform::image::allocateImage(width, height);
    if (!offscreen)
        throw RenderError(QStringLiteral("Out of memory for a %1 x %2 background").arg(width).arg(height));
    QImage& area = *offscreen;
    const QRgb colour = rgbFromTColor(background.Color);
    area.fill(colour);
    // The pattern rectangle's one-pixel outline is in the colour; the brush covers the inside.
    const QRect inside(1, 1, width - 2, height - 2);
    if (background.Brush_Style == show::bsSolid) {
        QPainter painter(&area);
        painter.fillRect(inside, Qt::black);
    } else if (background.Brush_Style < Hatches.size() && Hatches[background.Brush_Style]) {
        gfx::drawHatch(area, inside, *Hatches[background.Brush_Style], qRgb(0, 0, 0));
    }
    const bool overlay = background.owner() && background.owner()->Overlay;
    if (background.Use_Texture && !overlay) {
        const QImage texture = readTexture(background.Texture);
        if (!texture.isNull() && texture.width() > 0 && texture.height() > 0) {
            QPainter painter(&area);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            if (background.Texture_Tiled) {
                for (int y = 0; y < height; y += texture.height())
                    for (int x = 0; x < width; x += texture.width())
                        painter.drawImage(x, y, texture);
            } else {
                painter.drawImage(gfx::centredStart(width, texture.width()), gfx::centredStart(height, texture.height()),
                                  texture);
            }
        }
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, area);
}

} // namespace lumi::render
