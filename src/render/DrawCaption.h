#pragma once
// Laying out and drawing one caption.
#include "render/CaptionFields.h"
#include "show/Slide.h"
#include "show/SlideCaption.h"

#include <QFont>
#include <QPainter>
#include <QRegion>

namespace lumi::render {

// The caption's font at `scale` times its design pixel height (the output's vertical factor).
QFont captionFont(const show::TFont& font, long double scale = 1.0L);

// The width of `text` on one line, as the caption's line breaking measures it.
int TextWidth(const QString& text, const QFont& font);

// The starting box width for `text`.
int NaturalWidth(const show::TSlideCaption& caption, const QString& text, const QFont& font);

struct CaptionDrawing {
    QPainter* painter = nullptr; // null: lay out and report to the region without drawing
    int width = 0;               // the drawable area
    int height = 0;
    QRegion* region = nullptr; // the ChangedRegion, or null
    long double fontScale = 1.0L;
    const FieldContext* fields = nullptr; // null: the current time and the system's locale
};

// Draws the caption and returns the rectangle it occupies; (0, 0, 0, 0) when it has no text.
show::TRectI DrawCaption(const show::TSlideCaption& caption, const show::TSlide& slide, int slideNumber,
                         const CaptionDrawing& how);

} // namespace lumi::render
