#pragma once
// The player's side of the slide sounds: what a step asks of the foreground and background sounds.
// This base plays nothing, so there is never a current sound and the duration rules take their
// "no sound" rows; the sound back end derives from it and fills these in.
#include "show/Slide.h"

#include <optional>

namespace lumi::player {

// Reports that move the show on; the core implements them.
class SoundEvents {
public:
    virtual ~SoundEvents() = default;
    // The sound of `role` (0 foreground, 1 background) ended; the sound side has stopped it and
    // empties its slot after this returns.
    virtual void SoundEnded(int role) = 0;
    virtual void SyncReached() = 0;
};

class SlideSounds {
public:
    virtual ~SlideSounds() = default;

    void setEvents(SoundEvents* events) { m_events = events; }

    // Prepares the sound output: the library from the program's folder, else the show's folder.
    virtual void loadLibrary(const QString& programFolder, const QString& showFolder) {
        (void)programFolder;
        (void)showFolder;
    }
    virtual void stopLibrary() {}

    // Starts, replaces or adjusts the current sounds for the working copy `slide`.
    virtual bool ManageSound(show::TSlide& slide, bool paused, bool foreground, bool background) {
        (void)slide;
        (void)paused;
        (void)foreground;
        (void)background;
        return true;
    }
    virtual bool hasCurrent(int role) const {
        (void)role;
        return false;
    }
    // The duration rules: report the end of the current sound of `role`, or its reaching `ms`.
    virtual void reportEnd(int role) { (void)role; }
    virtual void setSyncPoint(int role, int ms) {
        (void)role;
        (void)ms;
    }
    // While Go To Slide is open nothing may move the show: no end or sync reports.
    virtual void disconnectReports() {}
    virtual void pauseAll() {}
    virtual void resumeAll() {}
    virtual void StopSounds() {}
    virtual void SyncSoundsTo(int index) { (void)index; }

    // Under the virtual clock: when the sound side next has a report due (an end, a sync point, the
    // end of a fade), in clock microseconds, so that the headless host stops time there; then it calls
    // deliverDueReports on the main thread, which reports what is due through events().
    virtual std::optional<qint64> nextReportUs() const { return std::nullopt; }
    virtual void deliverDueReports() {}

protected:
    SoundEvents* events() const { return m_events; }

private:
    SoundEvents* m_events = nullptr;
};

} // namespace lumi::player
