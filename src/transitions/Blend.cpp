#include "transitions/Blend.h"

#include "transitions/PixelOps.h"

namespace lumi::transitions {

int TBlendTransition::Initialize(TTETransitionData& data) {
    TTimedTransitionEffect::Initialize(data);
    if (data.work != data.source)
        copyWhole(*data.source, *data.work);
    return kUnits;
}

void TBlendTransition::RenderFrame(TTETransitionData& data, int position, int step, int units, int previous) {
    TTimedTransitionEffect::RenderFrame(data, position, step, units, previous);
    const QImage& s = *data.source;
    const QImage& t = *data.destination;
    QImage& w = *data.work;
    // The three images share size and layout, so the whole buffers blend as one run of bytes.
    Q_ASSERT(s.bytesPerLine() == t.bytesPerLine() && t.bytesPerLine() == w.bytesPerLine());
    blendBytes(s.constBits(), t.constBits(), w.bits(), size_t(w.sizeInBytes()), position);
    m_updateRect = data.frameRect();
    m_unchangedRect = QRect();
}

} // namespace lumi::transitions
