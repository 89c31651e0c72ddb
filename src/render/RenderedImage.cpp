#include "render/RenderedImage.h"

#include "gfx/Rotate.h"
#include "gfx/Stretch.h"
#include "platform/image/PictureLimit.h"
#include "render/Colors.h"
#include "render/LoadPicture.h"

#include <QPainter>

namespace lumi::render {

std::unique_ptr<QImage> RotatedCopy(const show::TSlide& slide, const QImage& bitmap) {
    using Turn = void (*)(QImage&);
    static constexpr Turn Turns[] = {nullptr, gfx::Rotate90, gfx::Rotate180, gfx::Rotate270};
    if (slide.Rotation >= std::size(Turns) || !Turns[slide.Rotation])
        return nullptr;
    auto copy = std::make_unique<QImage>(bitmap);
    Turns[slide.Rotation](*copy);
    if (copy->isNull())
        return nullptr;
    return copy;
}

void drawCentredBorder(QImage& bitmap, int width, QRgb colour) {
    if (width <= 0 || bitmap.isNull())
        return;
    // A pen of width w centred on the edge covers (w + 1) / 2 pixels inside it.
    const int band = (width + 1) / 2;
    const int w = bitmap.width();
    const int h = bitmap.height();
    QPainter painter(&bitmap);
    const QColor c(colour);
    painter.fillRect(QRect(0, 0, w, band), c);
    painter.fillRect(QRect(0, h - band, w, band), c);
    painter.fillRect(QRect(0, 0, band, h), c);
    painter.fillRect(QRect(w - band, 0, band, h), c);
}

TRenderedImage TRenderedImage::Create(show::TSlide& slide, const PreloadedPicture* preloaded,
                                      bool loadPicture) {
    TRenderedImage rendered;
    QImage picture;
    LoadResult result = lrLoaded;
    if (loadPicture) {
        result = LoadPicture(slide, picture, preloaded);
    } else if (auto blank = platform::image::allocateImage(slide.FrameWidth, slide.FrameHeight)) {
        picture = *blank;
        picture.fill(Qt::black);
    }
    if (result != lrLoaded) {
        slide.FocusOnPicture = false;
        return rendered;
    }
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        // A picture whose content no reader knew loads empty: stretched, it is a black frame.
        auto blank = platform::image::allocateImage(slide.FrameWidth, slide.FrameHeight);
        if (!blank)
            return rendered;
        picture = *blank;
        picture.fill(Qt::black);
    }
    // Turned frames take the picture stretched to height x width. Stretching and turning are done in
    // one pass, which gives the same pixels as one after the other. Videos are not turned.
    static constexpr gfx::Turn Turns[] = {gfx::Turn::None, gfx::Turn::Quarter, gfx::Turn::Half, gfx::Turn::ThreeQuarters};
    const gfx::Turn turn = slide.Rotation < std::size(Turns) ? Turns[slide.Rotation] : gfx::Turn::None;
    const bool quarter = turn == gfx::Turn::Quarter || turn == gfx::Turn::ThreeQuarters;
    if (IsVideo(slide)) {
        const int width = quarter ? slide.FrameHeight : slide.FrameWidth;
        const int height = quarter ? slide.FrameWidth : slide.FrameHeight;
        if (picture.width() != width || picture.height() != height)
            picture = gfx::stretchNearest(picture, width, height);
    } else {
        picture = gfx::stretchNearestTurned(picture, slide.FrameWidth, slide.FrameHeight, turn);
    }
    if (picture.isNull())
        return rendered;
    if (slide.BorderWidth > 0)
        drawCentredBorder(picture, slide.BorderWidth, rgbFromTColor(slide.BorderColor));
    rendered.Bitmap = std::make_unique<QImage>(std::move(picture));
    return rendered;
}

} // namespace lumi::render
