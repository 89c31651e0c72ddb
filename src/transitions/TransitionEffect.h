#pragma once
// The transition engine: an effect snapshots the transition rectangle of the picture control, keeps the
// screen as it is while the caller puts the new picture into the control, then plays frames from the
// old image to the new one and always ends with the new image on screen.
//
// On this platform the overlay is the host's own: `beginOverlay` freezes what the screen shows, the
// engine keeps its own copy of the screen (`screen image`, the control's size), draws frames into the
// work image or straight into its view of the screen at the transition rectangle (the frame canvas),
// and presents the changed part of each frame through the host.
#include "show/Types.h"
#include "transitions/Chrono.h"
#include "transitions/TransitionData.h"
#include "transitions/TransitionSurface.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace lumi::transitions {

class TTransitionEffect;

// Sender, the transition, and the abort answer (false on entry).
using TTEAbortQueryEvent = std::function<void(TTransitionEffect& transition, bool& abort)>;
using TNotifyEvent = std::function<void(TTransitionEffect& transition)>;
using TFinalizeEvent = std::function<void(TTETransitionData& data)>;

// A set over TTEEffectDirection, one bit per member.
using TTEDirections = quint16;
constexpr TTEDirections directionBit(show::TTEEffectDirection d) { return TTEDirections(1u << d); }
// Right, left, down and up: the directions of the effects that move along one axis.
constexpr TTEDirections kStraightDirections = directionBit(show::tedRight) | directionBit(show::tedLeft) |
                                              directionBit(show::tedDown) | directionBit(show::tedUp);
constexpr bool isHorizontal(show::TTEEffectDirection d) { return d == show::tedRight || d == show::tedLeft; }

class TTransitionEffect {
public:
    TTransitionEffect();
    virtual ~TTransitionEffect();
    TTransitionEffect(const TTransitionEffect&) = delete;
    TTransitionEffect& operator=(const TTransitionEffect&) = delete;

    // Snapshots and covers `rect` (control coordinates, clipped to the control). False, with nothing
    // changed, when the effect may not run, another effect is prepared, or nothing of `rect` is shown.
    bool Prepare(TransitionSurface& control, const QRect& rect);
    // Runs the transition; the caller changes the control's canvas between Prepare and Execute.
    void Execute();
    // Frees the snapshots and removes the overlay; the screen shows the control again.
    void UnPrepare();

    bool prepared() const { return m_prepared; }
    bool executing() const { return m_executing; }
    bool aborted() const { return m_aborted; }
    bool secondPass() const { return m_secondPass; }
    // True while any effect of the process is prepared: only one may be at a time.
    static bool anyPrepared();

    // Published settings.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool FlickerFreeWhenDisabled = false;
    TTEPass2OptionsType Pass2Options;
    show::TTEPassSettingType PassSetting = show::teOnePass;
    bool Reversed = false;
    // Used by the timed effects only; kept here so that a two-pass run can share it between passes.
    int Milliseconds = 0;
    show::TTEEffectDirection Direction() const { return m_direction; }
    // Ignored for a direction outside the allowed set.
    void setDirection(show::TTEEffectDirection direction);
    TTEDirections allowedDirections() const { return m_allowedDirections; }
    int abortCheckInterval = 300;

    TTEAbortQueryEvent OnAbortQuery;
    TNotifyEvent OnBeforeTransition, OnStartTransition, OnEndTransition, OnAfterTransition;
    TFinalizeEvent OnFinalizeTransition;

    int passCount() const;
    bool effectiveReversed() const;
    show::TTEEffectDirection effectiveDirection() const;

    virtual show::TTEEffectDirection GetReversedDirection() const;
    virtual QString GetDescription() const = 0;
    virtual bool AllowsTwoPasses() const { return true; }
    virtual bool NeedsSourceSnapshot() const { return true; }
    virtual bool NeedsWorkImage() const { return false; }
    virtual bool WorkImageIsSource() const { return false; }
    virtual int AdjustWidth(int width) const { return width; }
    // The style and sub-style in effect for the run ({0, 0} for effects without styles).
    virtual std::pair<int, int> effectiveStyle() const { return {0, 0}; }

    // Where the run stands; updated before every presented frame.
    const FrameInfo& frameInfo() const { return m_frameInfo; }

protected:
    virtual void ExecuteFrames(TTETransitionData& data) = 0;

    // Brings the frame's changes to the screen: the dirty rectangles, or the update rectangle less the
    // unchanged one (the whole frame when no update rectangle is set). Then the rectangles are cleared.
    void Present(TTETransitionData& data);
    // Puts the whole of `image` (the frame's size) onto the screen as one frame.
    void presentWhole(TTETransitionData& data, const QImage& image);
    // Asks whether to stop; `throttled` skips the question until abortCheckInterval has passed.
    void checkAbort(bool throttled);

    void setAllowedDirections(TTEDirections directions, show::TTEEffectDirection defaultDirection);
    // True when part of the transition rectangle is hidden from the screen (another window covers it):
    // what the screen shows cannot then be scrolled.
    bool rectangleCovered() const;
    // The frame's changed part, in frame coordinates.
    QRect m_updateRect, m_unchangedRect;
    QRect m_previousUpdateRect, m_previousUnchangedRect;
    std::unique_ptr<TFCDirtyRects> m_dirtyRects;
    bool m_retainDirtyRects = false;
    FrameInfo m_frameInfo;
    TTEChrono m_runChrono;

private:
    bool mayRun() const { return m_enabled || FlickerFreeWhenDisabled; }
    void runPass(QImage* from, QImage& to, bool firstPass, bool lastPass);
    void runPasses();
    QImage& takeSourceFromScreen();
    QImage takeTarget();
    void freeSnapshots();

    bool m_enabled = true;
    show::TTEEffectDirection m_direction = show::tedNone;
    TTEDirections m_allowedDirections = directionBit(show::tedNone);
    bool m_aborted = false;
    bool m_executing = false;
    bool m_secondPass = false;
    bool m_prepared = false;

    TransitionSurface* m_control = nullptr;
    bool m_overlayUp = false;
    QRect m_rect;       // the transition rectangle in control coordinates
    QImage m_screen;    // what the screen shows while the overlay is up; the control's size
    QImage m_frameView; // the frame canvas: m_screen at m_rect
    std::optional<QImage> m_source, m_intermediate, m_target;
    std::optional<QImage> m_ownedWork;
};

} // namespace lumi::transitions
