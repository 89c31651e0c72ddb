/*
 * Holds the current foreground and background slide sounds in two slots indexed by role.
 * manageChannel replaces a slot's sound when the slide starts one and otherwise can only turn its
 * looping off, then fades it or sets its volume. A sound leaves a slot through retire, which parks
 * it in m_retired until a task posted to the main thread clears the list, because the sound may
 * still be inside its own Stop call. End and sync reports reach the hooks through SoundEnded and
 * SyncReached. SyncSoundsTo replays the show's timing to start both sounds where they would have
 * been.
 */
#include "sound/SlideSoundManager.h"

#include "platform/Clock.h"
#include "show/FilePath.h"
#include "show/StyleSheet.h"
#include "show/TransitionCatalogue.h"
#include "sound/SoundSystem.h"
#include "sound/SoundThreads.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace lumi::sound {

using namespace lumi::show;

namespace {
// A fade-up starts playing at FadeUpStartVolume and a fade-down at FadeDownStartVolume, and the
// fade then moves to the slide's volume. PlayStartBufferMs is the mix buffer given to the library
// when it starts.
constexpr int FadeUpStartVolume = 4;
constexpr int FadeDownStartVolume = 255;
constexpr int PlayStartBufferMs = 800;
// What the rebuilding assumes for a slide that waits for the viewer.
constexpr int AssumedViewerWaitMs = 5000;
} // namespace

// Example: under sdForeSoundEnded, role 0 gives false and role 1 gives true. Under any duration
// other than the two sound-ended ones, both roles give true.
bool soundMayLoop(int role, TSlideDurationType duration) {
    return !(role == 0 && duration == sdForeSoundEnded) && !(role == 1 && duration == sdBackSoundEnded);
}

SlideSoundManager::~SlideSoundManager() {
    StopSounds();
    m_retired.clear();
}

// SoundStarted is checked even when loading failed, so a machine without audio gets false. A
// second call does not restart a library that is already running.
bool SlideSoundManager::startLibrary() {
    if (LoadSoundLibrary())
        StartSoundLibrary(PlayStartBufferMs);
    return SoundStarted();
}

void SlideSoundManager::stopLibrary() {
    StopSounds();
    m_retired.clear();
    StopSoundLibrary();
}

void SlideSoundManager::trace(const TSound& sound, const char* op, int from, int volume) {
    if (m_hooks.trace)
        m_hooks.trace(SoundTraceEvent{platform::clock().nowMs(), sound.SoundRole, QString::fromLatin1(op),
                                      QFileInfo(sound.FileName).fileName(), from, volume});
}

// Tries these in order. First the stored path. Then the stored path again, after asking the
// extract hook for the base name. Then that name in the extract folder, passed through
// findFileIgnoringCase. Finally findFileIgnoringCase on the stored path, whose result is returned
// unchecked.
QString SlideSoundManager::soundFile(const TSlideSound& sound) {
    const QString stored = sound.FileName;
    if (QFileInfo(stored).isFile())
        return stored;
    const QString name = sound.FileNamePart();
    if (m_hooks.extract && !name.isEmpty())
        m_hooks.extract(name);
    if (QFileInfo(stored).isFile())
        return stored;
    if (!m_hooks.extractFolder.isEmpty() && !name.isEmpty()) {
        const QString extracted = findFileIgnoringCase(QDir(m_hooks.extractFolder).filePath(name));
        if (QFileInfo(extracted).isFile())
            return extracted;
    }
    return findFileIgnoringCase(stored);
}

SlideSoundManager::Slot SlideSoundManager::makeSound(const QString& file, int role) {
    auto sound = std::make_unique<TSound>(file, quint8(role));
    sound->OnEnd = [this](TSound& s) { SoundEnded(s); };
    return sound;
}

// Only the sound that makes the list non-empty posts a clear, and sounds retired before that task
// runs are freed by it too. Example: three sounds retired in one slide change give one task that
// frees all three.
void SlideSoundManager::retire(Slot& slot) {
    if (!slot)
        return;
    m_retired.push_back(std::move(slot));
    if (m_retired.size() == 1) {
        std::weak_ptr<int> alive = m_alive;
        postToMain([this, alive] {
            if (!alive.expired())
                m_retired.clear();
        });
    }
}

bool SlideSoundManager::ManageSound(TSlide& slide, bool paused, bool foreground, bool background) {
    bool result = foreground ? manageChannel(m_current[0], slide.ForeSound, slide, paused) : true;
    // A foreground sound that fails leaves the background alone.
    if (background && result)
        result = manageChannel(m_current[1], slide.BackSound, slide, paused);
    return result;
}

bool SlideSoundManager::manageChannel(Slot& current, const TSlideSound& settings, const TSlide& slide,
                                      bool paused) {
    const int role = settings.SoundRole;
    const bool mayLoop = soundMayLoop(role, slide.Duration);
    bool result = true;
    if (settings.Play_Sound) {
        // Replacing a sound ends the old one with a report, so the player hears of it through
        // soundEnded before the new sound exists.
        if (TSound* old = current.get()) {
            trace(*old, "stop", old->GetPosition(), old->GetVolume());
            old->Stop(false); // reports to SoundEnded, which empties the slot
            if (current.get() == old)
                retire(current); // it had no end handler
        }
        current = makeSound(soundFile(settings), role);
        TSound* sound = current.get();
        sound->SetLoop(settings.Loop && mayLoop);
        // Example: a fade-up slide with volume 200 starts the sound at 4 and climbs later. Without
        // a fade, the sound starts at the slide's volume.
        const int initial = settings.FadeOption == foFadeUp     ? FadeUpStartVolume
                            : settings.FadeOption == foFadeDown ? FadeDownStartVolume
                                                                : int(settings.Volume);
        // Play fails when the file does not open or no channel is free. It also fails when the
        // initial volume is 0, because volume 0 stops the sound. That stop may already have
        // emptied the slot through SoundEnded, hence the check before retiring.
        result = sound->Play(initial, settings.StartPoint, settings.StopPoint, paused);
        if (result) {
            trace(*sound, "play", settings.StartPoint, initial);
        } else if (current.get() == sound) {
            retire(current);
        }
    } else if (current) {
        // A carried-over sound may stop looping here, never start.
        current->SetLoop(current->Looping && settings.Loop && mayLoop);
    }
    if (current && !paused) {
        TSound* sound = current.get();
        if (settings.FadeOption == foFadeUp || settings.FadeOption == foFadeDown) {
            trace(*sound, "fade", sound->GetPosition(), settings.Volume);
            if (settings.FadeOption == foFadeUp)
                sound->FadeUp(settings.FadeTime, settings.Volume);
            else
                sound->FadeDown(settings.FadeTime, settings.Volume);
        } else {
            trace(*sound, "volume", sound->GetPosition(), settings.Volume);
            // SetVolume is ignored while a fade runs, so a carried-over sound that is fading keeps
            // fading. Volume 0 here stops the sound and reports its end.
            sound->SetVolume(settings.Volume);
        }
    }
    return result;
}

// Runs from inside the sound's own Stop, through OnEnd. The hook sees the slot still holding the
// sound. A sound that is no longer current is not retired again.
void SlideSoundManager::SoundEnded(TSound& sound) {
    sound.Stop(false); // OnEnd was taken off: reports nothing
    trace(sound, "end", sound.GetPosition(), sound.GetVolume());
    const int role = sound.SoundRole;
    if (m_hooks.soundEnded)
        m_hooks.soundEnded(role);
    Slot& slot = m_current[role == 0 ? 0 : 1];
    if (slot.get() == &sound)
        retire(slot);
}

void SlideSoundManager::SyncReached(TSound& sound) {
    trace(sound, "sync", sound.GetPosition(), sound.GetVolume());
    if (m_hooks.syncReached)
        m_hooks.syncReached();
}

// Stop(true) closes the stream without an end report, so neither SoundEnded nor the hook runs. An
// open sound that is not playing is stopped without a trace line.
void SlideSoundManager::StopSounds() {
    for (Slot& slot : m_current) {
        if (TSound* sound = slot.get()) {
            if (sound->isPlaying())
                trace(*sound, "stop", sound->GetPosition(), sound->GetVolume());
            sound->Stop(true);
            retire(slot);
        }
    }
}

// OnEnd is cleared each time it fires and by disconnectReports, so each slide that ends on a sound
// sets it again.
void SlideSoundManager::reportEnd(int role) {
    if (TSound* sound = current(role))
        sound->OnEnd = [this](TSound& s) { SoundEnded(s); };
}

void SlideSoundManager::setSyncPoint(int role, int ms) {
    if (TSound* sound = current(role))
        sound->SetSyncPoint(ms, [this](TSound& s) { SyncReached(s); });
}

void SlideSoundManager::disconnectReports() {
    for (Slot& sound : m_current) {
        if (sound) {
            sound->OnEnd = nullptr;
            sound->SetSyncPoint(0, nullptr);
        }
    }
}

void SlideSoundManager::pauseAll() {
    for (Slot& sound : m_current)
        if (sound)
            sound->Pause();
}

void SlideSoundManager::resumeAll() {
    for (Slot& sound : m_current)
        if (sound)
            sound->Resume();
}

// Replays slides start to target-1, keeping per role the sound that would be playing and its
// position after each slide. It then starts whatever survives at that position with the last
// replayed slide's volume. Every sound is stopped first, so a role with no surviving track stays
// silent.
void SlideSoundManager::SyncSoundsTo(TSlideShow& show, int target) {
    StopSounds();
    target = std::min(target, show.count());
    // The rebuilding starts at the later of the last slides (up to the target) that start a sound.
    int lastFore = 0;
    int lastBack = 0;
    for (int i = 1; i <= target && i < show.count(); ++i) {
        if (show.slide(i)->ForeSound.Play_Sound)
            lastFore = i;
        if (show.slide(i)->BackSound.Play_Sound)
            lastBack = i;
    }
    // The earlier of the two is used. Example: lastFore 7 and lastBack 3 give 3, so both roles are
    // replayed from slide 3.
    const int start = std::max(0, std::min(lastFore, lastBack));

    // Per role: the candidate sound, its position and end (ms), its volume and stop point.
    struct Track {
        std::unique_ptr<TSound> candidate;
        qint64 position = 0;
        qint64 end = 0;
        int volume = 0;
        int stopPoint = 0;
    };
    Track tracks[2];
    const int flickerFree = firstRowOfKind(ttFlickerFree);
    for (int i = start; i < target; ++i) {
        TSlide c;
        c.PrepareForDisplay(*show.slide(i), *show.StyleSheet);
        // Example: StartPoint 1000 with a 500 ms transition gives position 500, before the slide's
        // own time is added.
        const qint64 t = c.Transition.TransitionNumber == flickerFree ? 0 : c.Transition.Milliseconds;
        const TSlideSound* settings[2] = {&c.ForeSound, &c.BackSound};
        for (int role = 0; role < 2; ++role) {
            const TSlideSound& s = *settings[role];
            Track& track = tracks[role];
            if (s.Play_Sound) {
                track.candidate = std::make_unique<TSound>(soundFile(s), quint8(role));
                track.candidate->Open(); // to learn its length; a file that does not open has none
                track.position = s.StartPoint - t;
                track.end = track.candidate->EndPosition;
                // A sound with a stop point ends there; it goes on from the slide that started it.
                track.stopPoint = s.StopPoint;
                if (s.StopPoint > s.StartPoint && s.StopPoint < track.end)
                    track.end = s.StopPoint;
            }
            // This applies to carried-over tracks too. Example: position 2000, FadeTime 1500 and
            // end 10000 give end 3500.
            if (s.FadeOption == foFadeDown && s.Volume == 0 && track.end - s.FadeTime > track.position)
                track.end = track.position + s.FadeTime;
        }
        Track& fore = tracks[0];
        Track& back = tracks[1];
        const qint64 a = c.Additional_Time;
        switch (c.Duration) {
        case sdTimeElapsed:
            fore.position += a;
            back.position += a;
            break;
        // The slide lasts the rest of the foreground sound plus Additional_Time, and the
        // background advances by that much. Example: fore end 9000, fore position 4000 and a 1000
        // move the background on 6000. The foreground track is then emptied.
        case sdForeSoundEnded:
            back.position += (fore.end - fore.position) + a;
            fore.end = 0;
            fore.position = 0;
            break;
        case sdBackSoundEnded:
            fore.position += (back.end - back.position) + a;
            back.end = 0;
            back.position = 0;
            break;
        // The slide ends when the foreground reaches a, and the background moves on by the same
        // amount. Example: fore position 2000 and a 5000 give fore 5000 and back +3000. A
        // foreground already past a adds nothing.
        case sdForeSoundSync:
            if (a > fore.position) {
                back.position += a - fore.position;
                fore.position = a;
            }
            break;
        case sdBackSoundSync:
            if (a > back.position) {
                fore.position += a - back.position;
                back.position = a;
            }
            break;
        default: // waits for the viewer
            fore.position += AssumedViewerWaitMs;
            back.position += AssumedViewerWaitMs;
            break;
        }
        fore.volume = c.ForeSound.Volume;
        back.volume = c.BackSound.Volume;
        for (Track* track : {&fore, &back}) {
            // A track past its end, or whose replayed slide has volume 0, is ended and drops its
            // candidate. Only a later slide that starts a sound gives that role a candidate again.
            if (track->end < track->position || track->volume == 0)
                track->end = 0;
            if (track->end == 0)
                track->candidate.reset();
        }
    }
    for (int role = 0; role < 2; ++role) {
        Track& track = tracks[role];
        // Example: StartPoint 200 with a 500 ms transition and no added time leaves position -300,
        // so that sound is not started.
        if (track.position < 0 || !track.candidate)
            continue;
        Slot& slot = m_current[role];
        slot = std::move(track.candidate);
        TSound* sound = slot.get();
        sound->OnEnd = [this](TSound& s) { SoundEnded(s); };
        if (sound->Play(track.volume, int(track.position), track.stopPoint, false))
            trace(*sound, "play", int(track.position), track.volume);
        else if (slot.get() == sound)
            retire(slot);
    }
}

} // namespace lumi::sound
