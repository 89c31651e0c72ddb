#pragma once
// The slide sounds of a play: what a slide does to the current foreground and background sounds, the
// reports that move the show on when a sound ends or reaches its sync point, and the rebuilding of
// the sounds when play starts at, or jumps to, a slide in the middle of the show. Main thread only.
// The player owns one and tells it what to do; it owns the current foreground and background sounds.
#include "show/Slide.h"
#include "show/SlideShow.h"
#include "sound/Sound.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace lumi::sound {

// One line of the play trace: {"t", "event": "sound", "role", "op", "file", "from", "volume"}.
struct SoundTraceEvent {
    qint64 ms = 0;
    int role = 0;
    QString op; // play, stop, fade, volume, end, sync
    QString file;
    int from = 0; // play: the start point; otherwise the sound's position (-1: none)
    int volume = 0;
};

class SlideSoundManager {
public:
    struct Hooks {
        // The sound of `role` ended while it was current (the player decides whether that ends the
        // slide); the slot is emptied right after this returns.
        std::function<void(int role)> soundEnded;
        std::function<void()> syncReached;
        // Extracts a file (by its base name) from the show's archive; null when there is no archive.
        std::function<void(const QString& name)> extract;
        // The folder extracted files land in (tried when the stored path has no file).
        QString extractFolder;
        std::function<void(const SoundTraceEvent&)> trace;
    };

    SlideSoundManager() = default;
    ~SlideSoundManager();
    SlideSoundManager(const SlideSoundManager&) = delete;
    SlideSoundManager& operator=(const SlideSoundManager&) = delete;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Loads and starts the sound library; false (silently) without an audio device.
    bool startLibrary();
    void stopLibrary();

    bool ManageSound(show::TSlide& slide, bool paused, bool foreground, bool background);
    void SoundEnded(TSound& sound);
    void SyncReached(TSound& sound);
    void StopSounds();
    void SyncSoundsTo(show::TSlideShow& show, int index);

    bool hasCurrent(int role) const { return current(role) != nullptr; }
    // The current sound of `role` (0 foreground, 1 background); null when there is none.
    TSound* current(int role) const { return m_current[role == 0 ? 0 : 1].get(); }
    // The duration rules: report the end of the current sound of `role` / its reaching `ms`.
    void reportEnd(int role);
    void setSyncPoint(int role, int ms);
    // No end or sync reports until the next slide sets them again (the sounds go on playing).
    void disconnectReports();
    void pauseAll();
    void resumeAll();

    // The file a slide sound plays: its stored path, else the file extracted from the archive.
    QString soundFile(const show::TSlideSound& sound);

private:
    using Slot = std::unique_ptr<TSound>;
    bool manageChannel(Slot& current, const show::TSlideSound& settings, const show::TSlide& slide,
                       bool paused);
    Slot makeSound(const QString& file, int role);
    // Empties the slot. The sound is freed later on the main thread: it may be the one reporting its
    // own end further up the stack.
    void retire(Slot& slot);
    void trace(const TSound& sound, const char* op, int from, int volume);

    Hooks m_hooks;
    Slot m_current[2];
    std::vector<Slot> m_retired;
    // Queued clean-ups hold a weak reference: a manager destroyed meanwhile drops them.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The sound whose end ends the slide never loops.
bool soundMayLoop(int role, show::TSlideDurationType duration);

} // namespace lumi::sound
