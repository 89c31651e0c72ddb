#include "render/RenderSlide.h"

#include "render/Compose.h"

namespace lumi::render {

QImage RenderSlide(show::TSlideShow& show, int index, QSize size, const FieldContext* fields) {
    if (index < 0 || index >= show.count() || size.isEmpty())
        return {};
    // Overlay slides and slides that float in leave what was on the screen around their picture:
    // start from the first slide before them that is neither.
    const auto showsThrough = [&](int i) {
        show::TSlide working(&show); // the style sheet may give the slide its transition
        working.PrepareForDisplay(*show.slide(i), *show.StyleSheet);
        return working.Overlay || working.Transition.TransitionType() == show::ttFloat;
    };
    int first = index;
    while (first > 0 && showsThrough(first))
        --first;
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    for (int i = first; i <= index; ++i) {
        show::TSlide working(&show);
        working.PrepareForDisplay(*show.slide(i), *show.StyleSheet);
        QRegion changed;
        // The screen shows the control's size: a pan's wider layout does not carry to the next slide.
        if (bitmap.size() != size)
            bitmap = bitmap.copy(QRect(QPoint(0, 0), size));
        ComposeWithFields(working, bitmap, cfPicture | cfCaptions | cfBackground, changed, nullptr, fields);
    }
    return bitmap;
}

} // namespace lumi::render
