/*
 * Runs one transition on a control's canvas. It resolves a copy of the settings, builds and
 * prepares the effect, copies the new picture into the canvas and snapshots it as the final frame,
 * then executes the effect and unprepares it. Each stage catches its own exceptions and notes only
 * the first, so later stages still run. The final frame and the error text are function statics
 * that each run overwrites.
 */
#include "transitions/RunTransition.h"

#include "transitions/CreateEffect.h"
#include "transitions/FlickerFree.h"
#include "transitions/Pan.h"
#include "transitions/PixelOps.h"
#include "transitions/Random.h"
#include "transitions/TransitionError.h"

#include <algorithm>

namespace lumi::transitions {

using namespace show;

namespace {
// A function static so that the finalize callback below, a lambda with no captures, can still
// reach it.
QImage& finalFrame() {
    static QImage image;
    return image;
}
QString& lastError() {
    static QString text;
    return text;
}

// Keeps the first error of the run; the run itself goes on as if nothing happened.
void noteError(std::exception_ptr error) {
    if (!lastError().isEmpty())
        return;
    try {
        // Rethrowing recovers the exception's type; a SilentAbort leaves the text empty, so a
        // later error can still be kept.
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        lastError() = QString::fromLocal8Bit(e.what());
    } catch (...) {
        lastError() = QStringLiteral("unknown error");
    }
}

// Numbers at or beyond CatalogueSize are refused before the catalogue is indexed.
bool usableAtRandom(quint8 number) { return number < CatalogueSize && !TransitionCatalogue[number].neverRandom; }

// Width and height are edge differences: Left 10 and Right 110 give a width of 100.
QRect toQRect(const TRectI& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// The part of the new bitmap that goes into the transition rectangle. A pan's big picture starts where
// its pan ends: shifted by the bitmap's surplus over the control.
QRect sourceRectangle(const QRect& rect, TTransitionType kind, TTEEffectDirection direction, const QImage& bitmap,
                      const QSize& control) {
    if (kind != ttPan)
        return rect;
    // An upward pan ends at the bitmap's bottom: a 1200-high bitmap on an 800-high control moves
    // the source down by 400.
    if (direction == tedUp)
        return rect.translated(0, bitmap.height() - control.height());
    if (direction == tedRight || direction == tedDown)
        return rect;
    // Every remaining direction shifts by the width surplus instead.
    return rect.translated(bitmap.width() - control.width(), 0);
}
} // namespace

const QImage& FinalFrameBitmap() { return finalFrame(); }
const QString& LastRunError() { return lastError(); }

quint8 pickFromPool(const std::vector<quint8>& pool) {
    // With no usable entry, an empty pool included, the default is returned, which keeps the loop
    // below from running forever.
    if (std::none_of(pool.begin(), pool.end(), usableAtRandom))
        return DefaultTransitionNumber;
    for (;;) {
        // Duplicates in the pool make their number likelier; unusable entries are simply drawn
        // again.
        const quint8 number = pool[size_t(randomBetween(0, int(pool.size()) - 1))];
        if (usableAtRandom(number))
            return number;
    }
}

int RunTransition(TTransition& transition, const QImage& newBitmap, TransitionSurface& control, TSlide* slide,
                  const AbortQuery& abortQuery, const std::vector<quint8>& pool) {
    return RunTransitionWith(transition, newBitmap, control, slide, abortQuery, pool, {});
}

int RunTransitionWith(TTransition& transition, const QImage& newBitmap, TransitionSurface& control, TSlide* slide,
                      const AbortQuery& abortQuery, const std::vector<quint8>& pool, const EffectHook& onEffect) {
    lastError().clear();
    // A zoom into the first slide has nothing to zoom from: nothing is drawn.
    if (slide && !slide->Predecessor() && transition.TransitionType() == ttZoom)
        return 0;

    // The pixel code walks rows at four bytes a pixel, so canvas and picture are both brought to
    // RGB32.
    QImage& canvas = control.canvas();
    if (canvas.format() != QImage::Format_RGB32)
        canvas = canvas.convertToFormat(QImage::Format_RGB32);
    const QImage picture =
        newBitmap.format() == QImage::Format_RGB32 ? newBitmap : newBitmap.convertToFormat(QImage::Format_RGB32);

    TTEEffectDirection direction = tedNone;
    TTransitionType kind = ttFlickerFree;
    std::unique_ptr<TTransitionEffect> effect;
    try {
        // Clamping and the random pick are made on this copy, not on the caller's transition.
        TTransition settings;
        settings.CopyFrom(transition);
        settings.BlockHeight = std::max<quint16>(settings.BlockHeight, 8);
        settings.BlockWidth = std::max<quint16>(settings.BlockWidth, 8);
        settings.BandWidth = std::max(settings.BandWidth, 8);
        if (settings.TransitionNumber == RandomTransitionNumber)
            settings.TransitionNumber = pickFromPool(pool);
        if (settings.TransitionNumber >= CatalogueSize)
            settings.TransitionNumber = DefaultTransitionNumber;
        kind = TransitionCatalogue[settings.TransitionNumber].kind;
        direction = settings.Direction;
        effect = CreateEffect(transition, settings, picture, slide);
        effect->OnAbortQuery = [abortQuery](TTransitionEffect&, bool& abort) { abort = abortQuery && abortQuery(); };
        // A flicker-free cut and any effect that cannot run two passes are held to one pass.
        if (!effect->AllowsTwoPasses() || dynamic_cast<TFlickerFreeTransition*>(effect.get()))
            effect->PassSetting = teOnePass;
        if (onEffect)
            onEffect(*effect);
    } catch (...) {
        // Without an effect the new picture still goes in place below.
        noteError(std::current_exception());
        effect.reset();
    }

    const QRect client = canvas.rect();
    // A focus rectangle with a zero Right edge counts as unset.
    const bool wholeControl = !slide || slide->ScreenFocusRect.Right == 0 || kind == ttFloat;
    const QRect rect = wholeControl ? client : toQRect(slide->ScreenFocusRect);
    // A pan runs over the whole control and keeps its drawing inside the transition rectangle.
    const QRect prepareRect = kind == ttPan ? client : rect;
    if (auto* pan = dynamic_cast<TPanTransition*>(effect.get()))
        pan->clipRect = rect;

    bool prepared = false;
    try {
        // Prepare runs while the canvas still shows the old picture; without an effect nothing is
        // prepared and only the copy below happens.
        prepared = effect && effect->Prepare(control, prepareRect);
    } catch (...) {
        noteError(std::current_exception());
        prepared = false;
    }
    try {
        const QRect source = sourceRectangle(rect, kind, direction, picture, client.size());
        copyRect(picture, source, control.canvas(), rect.topLeft());
        // The snapshot is taken before Execute, so an effect that throws or never runs still
        // leaves the new picture as the final frame.
        finalFrame() = copyOfFrame(control.canvas());
        if (prepared) {
            // On finalize, the effect's last frame canvas replaces that snapshot.
            effect->OnFinalizeTransition = [](TTETransitionData& data) {
                copyRect(*data.frameCanvas, QRect(0, 0, data.width, data.height), finalFrame(), QPoint(0, 0));
            };
            effect->Execute();
        }
    } catch (...) {
        // Nothing is reported to the viewer: the control shows what was copied into it.
        noteError(std::current_exception());
    }
    if (effect) {
        // Reached after a throw from Execute too, so a made effect is still unprepared and freed.
        effect->UnPrepare();
        effect.reset();
    }
    // A zoom ends on its own last frame rather than the plain new picture, so that frame is
    // written back.
    if (kind == ttZoom && !finalFrame().isNull())
        copyWhole(finalFrame(), control.canvas());
    return 0;
}

} // namespace lumi::transitions
