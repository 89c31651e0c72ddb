#pragma once
// One slide's picture fitted to its frame, turned and bordered.
#include "render/LoadPicture.h"
#include "show/Slide.h"

#include <QByteArray>
#include <QImage>
#include <memory>

namespace lumi::render {

class TRenderedImage {
public:
    // Loads the picture (when `loadPicture`; else a blank frame-sized bitmap), stretches it over the
    // frame (turned frames swap width and height), turns it unless it is a video, and draws the border.
    // Clears the slide's FocusOnPicture when the picture did not load.
    static TRenderedImage Create(show::TSlide& slide, const PreloadedPicture* preloaded, bool loadPicture);

    // Null when the slide has no usable picture.
    std::unique_ptr<QImage> Bitmap;
};

// The bitmap turned by the slide's Rotation; null for r0 (and when the copy fails).
std::unique_ptr<QImage> RotatedCopy(const show::TSlide& slide, const QImage& bitmap);

// An unfilled rectangle over the whole bitmap with a `width`-pixel pen centred on its edge: the inner
// half of the pen shows.
void drawCentredBorder(QImage& bitmap, int width, QRgb colour);

} // namespace lumi::render
