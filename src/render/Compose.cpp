/*
 * Composes a slide into an RGB32 bitmap. Visible captions are first laid out without a painter, to
 * find the bounds of everything drawn. From those bounds a pan layout is chosen and the bitmap
 * grown. The background, then the picture and the captions shifted by the pan offset, are painted
 * into it, and the show's own captions last. The flags pick which of picture, captions and
 * background are drawn; painted areas are added to changedRegion. The slide's ScreenFocusRect is
 * set, and so are its frame fields when the picture is not drawn. Captions are drawn from copies,
 * so the pan shift leaves the slide's own captions unchanged.
 */
#include "render/Compose.h"

#include "gfx/Geometry.h"
#include "platform/image/PictureLimit.h"
#include "render/BackgroundPaint.h"
#include "render/DrawCaption.h"
#include "render/RenderError.h"
#include "render/RenderedImage.h"
#include "render/ScaleToOutput.h"
#include "show/SlideShow.h"

#include <QPainter>
#include <algorithm>

namespace lumi::render {

namespace {

// The smallest rectangle around everything drawn; starts inverted so that the first extension sets it.
struct Bounds {
    int minLeft, maxRight, minTop, maxBottom;
    // If nothing extends the bounds, they stay inverted, and each pan case then keeps the full
    // size. For example, the default width is 0 + W = W.
    Bounds(int width, int height) : minLeft(width), maxRight(0), minTop(height), maxBottom(0) {}
    void extend(const show::TRectI& r) {
        minLeft = std::min(minLeft, r.Left);
        maxRight = std::max(maxRight, r.Right);
        minTop = std::min(minTop, r.Top);
        maxBottom = std::max(maxBottom, r.Bottom);
    }
};

struct PanLayout {
    int width, height, offsetX, offsetY;
};

// A pan shows the content with equal margins on both sides in its direction.
PanLayout panLayout(const show::TSlide& slide, const Bounds& b, int w, int h) {
    if (slide.Transition.TransitionType() != show::ttPan)
        return {w, h, 0, 0};
    switch (slide.Transition.Direction) {
    // With w = 800 and content from 100 to 600: d = 200, width = 500 + 400 = 900, offsetX = 100.
    // The content moves to 200–700, leaving 200 on each side.
    case show::tedRight: {
        const int d = w - b.maxRight;
        return {(b.maxRight - b.minLeft) + 2 * d, h, d - b.minLeft, 0};
    }
    case show::tedDown: {
        const int d = h - b.maxBottom;
        return {w, (b.maxBottom - b.minTop) + 2 * d, 0, d - b.minTop};
    }
    // The height adds below the content a margin equal to the top one: content from 50 to 400
    // gives 450.
    case show::tedUp:
        return {w, b.maxBottom + b.minTop, 0, 0};
    default:
        return {b.maxRight + b.minLeft, h, 0, 0};
    }
}

// Grows the bitmap (never shrinks it), keeping its pixels at the top-left.
void growTo(QImage& bitmap, int width, int height) {
    // Each size is only ever raised; the added area is filled with black.
    width = std::max(width, bitmap.width());
    height = std::max(height, bitmap.height());
    if (width == bitmap.width() && height == bitmap.height())
        return;
    auto grown = platform::image::allocateImage(width, height);
    if (!grown)
        throw RenderError(QStringLiteral("Out of memory for a %1 x %2 slide").arg(width).arg(height));
    grown->fill(Qt::black);
    QPainter painter(&*grown);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, bitmap);
    painter.end();
    bitmap = std::move(*grown);
}

show::TRectI pictureRect(const show::TSlide& slide, const QImage& picture, int w, int h) {
    int x = slide.FrameLeft;
    int y = slide.FrameTop;
    if (slide.Center) {
        x = gfx::centredStart(w, picture.width());
        y = gfx::centredStart(h, picture.height());
    }
    return {x, y, x + picture.width(), y + picture.height()};
}

} // namespace

void Compose(show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changedRegion,
             const PreloadedPicture* preloaded) {
    ComposeWithFields(slide, bitmap, flags, changedRegion, preloaded, nullptr);
}

void ComposeWithFields(show::TSlide& slide, QImage& bitmap, quint8 flags, QRegion& changedRegion,
                       const PreloadedPicture* preloaded, const FieldContext* fields) {
    if (!slide.Displayable())
        return;
    if (bitmap.format() != QImage::Format_RGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    const int W = bitmap.width();
    const int H = bitmap.height();
    const OutputScale scale = ScaleToOutput(slide, bitmap.size());
    // Reset to the design rectangle; a focused picture, then each focused caption in turn,
    // overwrite it, so the last one wins.
    slide.ScreenFocusRect = slide.FocusRect;
    Bounds bounds(W, H);
    const FieldContext context = fields ? *fields : FieldContext::current();

    TRenderedImage rendered;
    if (!slide.FileName.isEmpty())
        rendered = TRenderedImage::Create(slide, preloaded, flags & cfPicture);
    const QImage* picture = rendered.Bitmap.get();
    if (picture)
        bounds.extend(pictureRect(slide, *picture, W, H));

    // Measuring pass: where the captions would go, and what they add to the region unshifted.
    std::vector<std::unique_ptr<show::TSlideCaption>> captions;
    for (const auto& c : slide.Captions) {
        captions.push_back(std::make_unique<show::TSlideCaption>());
        captions.back()->CopyFrom(*c);
    }
    CaptionDrawing measuring{nullptr, W, H, &changedRegion, scale.fy, &context};
    if (flags & cfCaptions) {
        for (const auto& c : captions)
            if (c->Visible)
                bounds.extend(DrawCaption(*c, slide, slide.SlideNumber, measuring));
    }

    const PanLayout pan = panLayout(slide, bounds, W, H);
    // Grown before the background is painted, so the background covers the added area too.
    growTo(bitmap, pan.width, pan.height);

    const show::TTransitionType type = slide.Transition.TransitionType();
    // Overlays, float transitions and a clear cfBackground keep the bitmap's existing pixels under
    // the slide.
    if (!slide.Overlay && type != show::ttFloat && (flags & cfBackground))
        PaintBackground(slide.Background, bitmap, bitmap.width(), bitmap.height());

    QPainter painter(&bitmap);
    if (picture) {
        // Placed in the grown bitmap, so a centred picture is centred in the new size before the
        // pan offset is added.
        show::TRectI r = pictureRect(slide, *picture, bitmap.width(), bitmap.height());
        r = {r.Left + pan.offsetX, r.Top + pan.offsetY, r.Right + pan.offsetX, r.Bottom + pan.offsetY};
        if (flags & cfPicture) {
            painter.drawImage(r.Left, r.Top, *picture);
            changedRegion |= gfx::rectFromEdges(r.Left, r.Top, r.Right, r.Bottom);
        } else {
            // Without cfPicture the computed frame is stored back into the slide instead, narrowed
            // to 16 bits.
            slide.FrameLeft = qint16(r.Left);
            slide.FrameTop = qint16(r.Top);
            slide.FrameWidth = qint16(r.Right - r.Left);
            slide.FrameHeight = qint16(r.Bottom - r.Top);
        }
        if (slide.FocusOnPicture)
            slide.ScreenFocusRect = r;
    }

    CaptionDrawing drawing{&painter, W, H, &changedRegion, scale.fy, &context};
    if (flags & cfCaptions) {
        for (const auto& c : captions) {
            if (!c->Visible)
                continue;
            c->Left = qint16(c->Left + pan.offsetX);
            c->Top = qint16(c->Top + pan.offsetY);
            const show::TRectI r = DrawCaption(*c, slide, slide.SlideNumber, drawing);
            if (c->FocusOnCaption)
                slide.ScreenFocusRect = r;
        }
    }

    // The show's own captions, drawn on every slide at design values whatever the flags say.
    if (slide.Show && slide.Show->StyleSheet) {
        // Covers the whole grown bitmap at a scale of 1.
        CaptionDrawing showDrawing{&painter, bitmap.width(), bitmap.height(), &changedRegion, 1.0L, &context};
        for (const show::TSlideCaption& c : slide.Show->StyleSheet->ShowCaptions)
            DrawCaption(c, slide, slide.SlideNumber, showDrawing);
    }
    painter.end();

    // The picture is kept as the show's LastPicture only while it plays and the picture was drawn;
    // otherwise it is freed on return.
    if (rendered.Bitmap && slide.Show && slide.Show->Playing() && (flags & cfPicture))
        slide.Show->LastPicture = std::move(rendered.Bitmap);
}

} // namespace lumi::render
