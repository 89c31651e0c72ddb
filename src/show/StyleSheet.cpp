/*
 * Sets up and reads a style sheet's shared slide settings. Background, transition and caption are
 * read in file order. The duration code is remapped for files without Release70, which also lack
 * the three show captions and the transition pool. Border fields are read only with Release83.
 */
#include "show/StyleSheet.h"

#include "show/ShowStream.h"

namespace lumi::show {

// The pool starts as every random-eligible transition; the three show captions default to
// horizontal position 1, vertical position 2, single line.
TStyleSheet::TStyleSheet() : TransitionPool(defaultTransitionPool()) {
    for (TSlideCaption& c : ShowCaptions) {
        c.HorzPosition = 1;
        c.VertPosition = 2;
        c.SingleLine = true;
    }
}

// Old codes 2, 3 and 4 all become sdTimeElapsed; codes above 4 pass through unchanged.
TSlideDurationType styleSheetDurationFromOld(quint8 code) {
    switch (code) {
    case 0:
        return sdEnterPressed;
    case 1:
        return sdForeSoundEnded;
    case 2:
    case 3:
    case 4:
        return sdTimeElapsed;
    default:
        return TSlideDurationType(code);
    }
}

void TStyleSheet::ReadFromStream(ShowStream& stream, const ReadContext& ctx) {
    const qint64 start = stream.pos();
    try {
        Background.ReadFromStream(stream, ctx);
    } catch (const ShowReadError&) {
        // Some files hold only a colour here: read that and go on with the transition.
        stream.seek(start);
        TBackground fresh(nullptr);
        Background.CopyFrom(fresh);
        stream.read(Background.Color);
    }
    Transition.ReadFromStream(stream, ctx);
    Caption.ReadFromStream(stream, ctx);
    quint8 duration = Duration;
    stream.read(duration);
    Duration = has(ctx.mask, feature::Release70) ? TSlideDurationType(duration) : styleSheetDurationFromOld(duration);
    stream.read(Additional_Time);
    if (has(ctx.mask, feature::Release70)) {
        for (TSlideCaption& c : ShowCaptions)
            c.ReadFromStream(stream, ctx);
        quint8 n = 0;
        stream.read(n);
        // Zero-filled to n bytes before the raw read fills it; a stored count of 0 leaves the pool
        // empty, replacing the default.
        TransitionPool.assign(n, 0);
        if (n > 0)
            stream.readRaw(TransitionPool.data(), n);
    }
    if (has(ctx.mask, feature::Release83)) {
        stream.read(BorderWidth);
        stream.read(BorderColor);
    }
}

} // namespace lumi::show
