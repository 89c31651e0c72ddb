#include "render/BackgroundPaint.h"

#include "gfx/Geometry.h"
#include "gfx/Hatch.h"
#include "platform/RegularFile.h"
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
#include <cerrno>
#include <cstring>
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
    QFile file;
    if (!platform::openRegularFile(file, path))
        throw RenderError(QStringLiteral("Cannot open texture \"%1\": %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    const auto decoded = platform::image::decodeWithQt(file.read(platform::image::pictureLimitBytes()), "BMP");
    if (!decoded.ok())
        throw RenderError(QStringLiteral("The texture \"%1\" is not a valid bitmap: %2").arg(path, decoded.error));
    return decoded.image;
}

} // namespace

void PaintBackground(const show::TBackground& background, QImage& target, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    // The texture is read first: when it raises, the target is left as it was.
    const bool overlay = background.owner() && background.owner()->Overlay;
    const QImage texture = background.Use_Texture && !overlay ? readTexture(background.Texture) : QImage();
    if (target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    // Our target is itself an off-screen bitmap, so the background is assembled in it directly.
    const QRect area = QRect(0, 0, width, height) & target.rect();
    if (area.isEmpty())
        return;
    const QRgb colour = rgbFromTColor(background.Color);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, QColor(colour));
    // The pattern rectangle's one-pixel outline is in the colour; the brush covers the inside.
    const QRect inside = QRect(1, 1, width - 2, height - 2) & area;
    if (background.Brush_Style == show::bsSolid) {
        painter.fillRect(inside, Qt::black);
    } else if (background.Brush_Style < Hatches.size() && Hatches[background.Brush_Style]) {
        painter.end();
        gfx::drawHatch(target, inside, *Hatches[background.Brush_Style], qRgb(0, 0, 0));
        painter.begin(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    if (!texture.isNull() && texture.width() > 0 && texture.height() > 0) {
        painter.setClipRect(area);
        if (background.Texture_Tiled) {
            for (int y = 0; y < height; y += texture.height())
                for (int x = 0; x < width; x += texture.width())
                    painter.drawImage(x, y, texture);
        } else {
            painter.drawImage(gfx::centredStart(width, texture.width()), gfx::centredStart(height, texture.height()), texture);
        }
    }
}

} // namespace lumi::render
