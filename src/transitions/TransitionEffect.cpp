/*
 * Carries an effect through its life. Prepare copies the control's canvas into a private screen
 * image, puts up the host overlay and may snapshot the old picture. Execute takes the new picture
 * from the control, which the caller has changed by then, and runs one or two passes through
 * ExecuteFrames. UnPrepare frees the images and ends the overlay. A process-wide flag lets only
 * one effect be prepared at a time, and Present copies each frame's changed part into the screen
 * image and asks the control to show it.
 */
#include "transitions/TransitionEffect.h"

#include "transitions/PixelOps.h"
#include "transitions/TransitionError.h"

namespace lumi::transitions {

using namespace show;

namespace {
// Only one effect of the process may be prepared at a time; set and cleared on the main thread only.
bool s_anyPrepared = false;

// Indexed by direction value; GetReversedDirection reads it only for directions up to tedOut.
constexpr TTEEffectDirection kReversedDirection[] = {
    tedNone, tedLeft, tedRight, tedUp, tedDown, tedUpLeft, tedUpRight, tedDownLeft, tedDownRight, tedOut, tedIn,
};
} // namespace

TTransitionEffect::TTransitionEffect() = default;

// Destroying a prepared effect still ends its overlay and clears the process-wide flag.
TTransitionEffect::~TTransitionEffect() { UnPrepare(); }

bool TTransitionEffect::anyPrepared() { return s_anyPrepared; }

void TTransitionEffect::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled)
        UnPrepare();
}

void TTransitionEffect::setDirection(TTEEffectDirection direction) {
    // A direction past tedOut is ignored even when its bit is in the allowed set.
    if (direction <= tedOut && (m_allowedDirections & directionBit(direction)))
        m_direction = direction;
}

void TTransitionEffect::setAllowedDirections(TTEDirections directions, TTEEffectDirection defaultDirection) {
    m_allowedDirections = directions;
    // The default is stored without checking it against the new set.
    m_direction = defaultDirection;
}

bool TTransitionEffect::rectangleCovered() const { return m_control && m_control->isCovered(m_rect); }

int TTransitionEffect::passCount() const {
    // Our screens always have 32 bits per pixel, so the palette-dependent setting runs one pass.
    return PassSetting == teTwoPasses ? 2 : 1;
}

bool TTransitionEffect::effectiveReversed() const {
    // Only the first pass of a two-pass run with Pass2Options.Reversed flips the setting: with
    // Reversed false, pass one runs reversed and pass two does not.
    const bool invert = Pass2Options.Reversed && passCount() == 2 && AllowsTwoPasses() && !m_secondPass;
    return Reversed != invert;
}

TTEEffectDirection TTransitionEffect::effectiveDirection() const {
    return effectiveReversed() ? GetReversedDirection() : m_direction;
}

TTEEffectDirection TTransitionEffect::GetReversedDirection() const {
    return m_direction <= tedOut ? kReversedDirection[m_direction] : m_direction;
}

bool TTransitionEffect::Prepare(TransitionSurface& control, const QRect& rect) {
    // Unpreparing first clears the flag this effect set, so the check below does not refuse its
    // own re-preparation.
    if (m_prepared)
        UnPrepare();
    if (!mayRun() || s_anyPrepared)
        return false;
    const QImage& canvas = control.canvas();
    const QRect shown = rect & canvas.rect();
    if (shown.isEmpty())
        return false;
    try {
        m_control = &control;
        m_rect = shown;
        // The screen copy: what the control shows before the caller changes it.
        m_screen = copyOfFrame(canvas.convertToFormat(QImage::Format_RGB32));
        // A view, not a copy: drawing into the frame canvas changes m_screen, which is what
        // present shows.
        m_frameView = viewOf(m_screen, m_rect);
        control.beginOverlay();
        m_overlayUp = true;
        m_prepared = true;
        s_anyPrepared = true;
        // A disabled effect shows the target in one step, so it needs no source.
        if (m_enabled && NeedsSourceSnapshot())
            m_source = copyOfFrame(m_frameView);
    } catch (...) {
        // A failure part way undoes whatever was done, including the overlay and the flag.
        UnPrepare();
        throw;
    }
    return true;
}

void TTransitionEffect::freeSnapshots() {
    m_source.reset();
    m_intermediate.reset();
    m_target.reset();
    m_ownedWork.reset();
}

// Calling this again finds nothing left to undo. Only the effect that set the process-wide flag
// clears it.
void TTransitionEffect::UnPrepare() {
    freeSnapshots();
    m_frameView = QImage();
    m_screen = QImage();
    if (m_overlayUp && m_control)
        m_control->endOverlay();
    m_overlayUp = false;
    if (m_prepared) {
        m_prepared = false;
        s_anyPrepared = false;
    }
    m_control = nullptr;
}

QImage& TTransitionEffect::takeSourceFromScreen() {
    // Taken lazily when Prepare did not take it.
    if (!m_source)
        m_source = copyOfFrame(m_frameView);
    return *m_source;
}

QImage TTransitionEffect::takeTarget() {
    // Read from the control's canvas, which by now holds the new picture.
    QImage target = m_control->canvas().copy(m_rect).convertToFormat(QImage::Format_RGB32);
    // A copy of the wrong size, such as an empty one from a failed copy, is raised as an error.
    if (target.size() != m_rect.size())
        throw TransitionError("out of memory for the target image");
    return target;
}

void TTransitionEffect::Execute() {
    // Runs even when the effect is not prepared or may not run; OnAfterTransition likewise always
    // runs.
    if (OnBeforeTransition)
        OnBeforeTransition(*this);
    if (mayRun() && m_prepared) {
        m_aborted = false;
        m_executing = true;
        m_secondPass = false;
        m_updateRect = m_unchangedRect = QRect();
        try {
            if (!m_enabled) {
                TTETransitionData data;
                data.frameCanvas = &m_frameView;
                data.width = m_rect.width();
                data.height = m_rect.height();
                // Disabled but flicker-free: the new picture replaces the old one in a single
                // frame.
                presentWhole(data, takeTarget());
            } else {
                runPasses();
            }
        } catch (...) {
            // Cleans up and still reports OnAfterTransition before the error goes on.
            freeSnapshots();
            m_runChrono.Stop();
            m_executing = false;
            m_secondPass = false;
            UnPrepare();
            if (OnAfterTransition)
                OnAfterTransition(*this);
            throw;
        }
        m_executing = false;
        m_secondPass = false;
    }
    UnPrepare();
    if (OnAfterTransition)
        OnAfterTransition(*this);
}

void TTransitionEffect::runPasses() {
    if (passCount() != 2) {
        m_target = takeTarget();
        QImage* from = NeedsSourceSnapshot() ? &takeSourceFromScreen() : nullptr;
        if (OnStartTransition)
            OnStartTransition(*this);
        runPass(from, *m_target, true, true);
        return;
    }
    // The intermediate picture is either a solid colour or the target itself.
    if (!m_intermediate) {
        if (Pass2Options.UseSolidColor) {
            m_intermediate = newFrameImage(m_rect.size());
            m_intermediate->fill(colorToRgb(Pass2Options.SolidColor));
        } else {
            m_intermediate = takeTarget();
        }
    }
    const int saved = Milliseconds;
    // Each pass gets half the time: 1000 ms becomes 500 ms per pass.
    if (Pass2Options.DistributedTime)
        Milliseconds /= 2;
    try {
        if (OnStartTransition)
            OnStartTransition(*this);
        QImage* from = NeedsSourceSnapshot() ? &takeSourceFromScreen() : nullptr;
        runPass(from, *m_intermediate, true, false);
        // The screen must show exactly the intermediate picture, whatever frame pass one ended on,
        // because pass two starts from it.
        copyWhole(*m_intermediate, m_frameView);
        m_source.reset();
        // Set before pass two so that effectiveReversed stops flipping the direction.
        m_secondPass = true;
        m_target = takeTarget();
        runPass(&*m_intermediate, *m_target, false, true);
    } catch (...) {
        // Restored on both paths, so halving never builds up over runs.
        Milliseconds = saved;
        throw;
    }
    Milliseconds = saved;
}

void TTransitionEffect::runPass(QImage* from, QImage& to, bool firstPass, bool lastPass) {
    TTETransitionData data;
    data.source = from;
    data.destination = &to;
    data.frameCanvas = &m_frameView;
    data.width = m_rect.width();
    data.height = m_rect.height();
    // Pass one draws either over the source snapshot itself, when the effect asks for that, or
    // into a fresh owned image. Pass two reuses the owned image, else draws over the intermediate.
    if (firstPass) {
        if (NeedsWorkImage()) {
            if (from && NeedsSourceSnapshot() && WorkImageIsSource()) {
                data.work = from;
            } else {
                m_ownedWork = newFrameImage(m_rect.size());
                data.work = &*m_ownedWork;
            }
        }
    } else if (m_ownedWork) {
        data.work = &*m_ownedWork;
    } else if (NeedsWorkImage()) {
        data.work = from;
    }
    m_frameInfo = FrameInfo{};
    m_frameInfo.pass = firstPass ? 1 : 2;
    m_updateRect = m_unchangedRect = QRect();
    // Restarted so that the throttled abort check counts from the start of this pass.
    m_runChrono.Stop();
    m_runChrono.Start();
    ExecuteFrames(data);
    m_runChrono.Stop();
    if (lastPass) {
        if (OnEndTransition)
            OnEndTransition(*this);
        if (OnFinalizeTransition)
            OnFinalizeTransition(data);
        // Kept until the last pass so that pass two can reuse it.
        m_ownedWork.reset();
    }
}

void TTransitionEffect::Present(TTETransitionData& data) {
    const QRect frame = data.frameRect();
    QRect shown;
    // Several separate dirty places are copied one by one, and their joint bounds are presented.
    if (m_dirtyRects && m_dirtyRects->count() > 1) {
        for (const QRect& r : m_dirtyRects->rects()) {
            if (data.work)
                copyRect(*data.work, m_frameView, r);
            shown |= r;
        }
    } else {
        // Otherwise only the bands of the update rectangle outside the unchanged one are copied.
        shown = m_updateRect.isEmpty() ? frame : (m_updateRect & frame);
        if (data.work)
            for (const QRect& band : bandsAround(shown, m_unchangedRect))
                copyRect(*data.work, m_frameView, band);
    }
    // One presented frame per call, whatever its shape: the bands' bounds hold only their own pixels
    // and pixels the screen already shows.
    if (m_control) // frames drawn outside a run (benchmarks) go nowhere
        m_control->present(m_screen, shown.translated(m_rect.topLeft()));
    m_previousUpdateRect = m_updateRect;
    m_previousUnchangedRect = m_unchangedRect;
    m_updateRect = m_unchangedRect = QRect();
    // Effects that keep their dirty list across frames set m_retainDirtyRects.
    if (m_dirtyRects && !m_retainDirtyRects)
        m_dirtyRects->clear();
}

void TTransitionEffect::presentWhole(TTETransitionData& data, const QImage& image) {
    copyWhole(image, *data.frameCanvas);
    if (m_control)
        m_control->present(m_screen, m_rect);
}

void TTransitionEffect::checkAbort(bool throttled) {
    // Once aborted, the question is never asked again.
    if (m_aborted || !OnAbortQuery)
        return;
    // With the default 300 ms interval, a throttled call 200 ms after the last question does
    // nothing.
    if (throttled && m_runChrono.Elapsed() <= abortCheckInterval)
        return;
    bool abort = false;
    OnAbortQuery(*this, abort);
    m_aborted = abort;
    // The interval then counts from this question.
    m_runChrono.Stop();
    m_runChrono.Start();
}

} // namespace lumi::transitions
