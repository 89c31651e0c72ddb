/*
 * Plays one file through the sound library. The stream, channel, playing flag and last volume live
 * in a locked Shared block, which the fade and watcher threads reach through their own shared_ptr.
 * Play opens the stream if needed, starts a paused channel, sets the volume, seeks, unpauses and
 * starts the end watcher. SetSyncPoint adds a sync watcher and the fades add a fade worker.
 * Workers report only by posting to the main thread, where a report counts only while the sound is
 * alive and the same worker holds its slot. Stop closes the stream and, unless quiet, hands OnEnd
 * to the owner.
 */
#include "sound/Sound.h"

#include "platform/Clock.h"
#include "show/ProtectedMedia.h"
#include "sound/FadePlan.h"
#include "sound/SoundThreads.h"

#include <QFileInfo>
#include <atomic>
#include <mutex>
#include <optional>

namespace lumi::sound {

using audio::soundLibrary;

namespace {
constexpr int WatchPollMs = 50;

qint64 nowUs() { return platform::clock().nowUs(); }
} // namespace

struct TSound::Shared {
    mutable std::mutex mutex;
    audio::StreamHandle stream = 0;
    int channel = -1;
    bool playing = false;
    quint16 lastVolume = 0;

    // The channel's volume; the last applied one if the library cannot say; none without a stream.
    std::optional<int> volume() const {
        std::lock_guard lock(mutex);
        if (stream == 0)
            return std::nullopt;
        const int v = soundLibrary().getVolume(channel);
        // Only the low 16 bits of a non-negative reading are kept.
        return v < 0 ? int(lastVolume) : (v & 0xFFFF);
    }

    int position() const {
        std::lock_guard lock(mutex);
        if (stream == 0)
            return -1;
        // Returns -1 without a stream, which the watchers treat as already reached.
        return soundLibrary().streamGetTime(stream);
    }

    // lastVolume is recorded even without a stream or when the library refuses, so volume() can
    // report it later. The return is false only on a refusal.
    bool setLibraryVolume(int v) {
        std::lock_guard lock(mutex);
        bool ok = true;
        if (stream != 0)
            ok = soundLibrary().setVolume(channel, v);
        lastVolume = quint16(v);
        return ok;
    }
};

TSound::TSound(const QString& fileName, quint8 role)
    : FileName(fileName), SoundRole(role), m_shared(std::make_shared<Shared>()) {}

// m_alive is reset right after the quiet stop, so notifications already posted for this sound are
// dropped.
TSound::~TSound() {
    Stop(true);
    m_alive.reset();
}

bool TSound::isOpen() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->stream != 0;
}

bool TSound::isPlaying() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->playing;
}

// Returns false for a missing file, a file soundRange refuses, or a stream that does not open. An
// open stream is closed first, so Open also reopens, taking Looping's current value as the stream
// mode.
bool TSound::Open() {
    if (!QFileInfo(FileName).isFile())
        return false;
    auto& library = soundLibrary();
    library.streamSetBufferSize(audio::StreamBufferMs);
    // A marked file plays from the byte after its marker; a file shorter than the marker is refused.
    const auto range = show::soundRange(FileName);
    if (!range)
        return false;
    if (isOpen()) {
        stopChannel();
        std::lock_guard lock(m_shared->mutex);
        library.streamClose(m_shared->stream);
        m_shared->stream = 0;
    }
    const audio::StreamHandle stream = library.streamOpen(
        FileName, Looping ? audio::ModeLooping : audio::ModeNormal, range->offset, range->length);
    if (stream == 0)
        return false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stream = stream;
    }
    EndPosition = std::max(0, library.streamGetLengthMs(stream));
    return true;
}

bool TSound::Play(int volume, int startMs, int stopMs, bool startPaused) {
    StartPoint = startMs;
    if (isPlaying())
        stopChannel();
    if (!isOpen())
        Open();
    auto& library = soundLibrary();
    bool playing = false;
    if (isOpen()) {
        audio::StreamHandle stream = 0;
        {
            std::lock_guard lock(m_shared->mutex);
            stream = m_shared->stream;
            // The channel begins paused. Only the setPaused call below, skipped when startPaused
            // is set, lets it run, after the volume and seek are set.
            const int channel = library.streamPlayEx(audio::AnyFreeChannel, stream, 0, true);
            m_shared->channel = channel;
            m_shared->playing = channel != -1;
            playing = m_shared->playing;
        }
        if (playing) {
            SetVolume(volume);
            // Volume 0 has stopped the sound again.
            playing = isPlaying();
        }
        if (playing) {
            std::lock_guard lock(m_shared->mutex);
            bool ok = library.streamSetTime(stream, startMs);
            if (ok && !startPaused)
                ok = library.setPaused(m_shared->channel, false);
            // A failed seek or unpause stops the channel but leaves the stream open, and Play
            // returns false.
            if (!ok) {
                library.streamStop(stream);
                m_shared->playing = false;
                m_shared->channel = -1;
                playing = false;
            }
        }
    }
    // The stop point only narrows EndPosition. Example: start 1000, stop 5000 and length 8000 give
    // 5000, while a stop of 500 or 9000 leaves 8000.
    if (stopMs > startMs && stopMs < EndPosition)
        EndPosition = stopMs;
    if (playing) {
        m_end.reset();
        m_end = startWatcher(EndPosition, &TSound::m_end, &TSound::endReached);
    }
    return playing;
}

void TSound::Pause() {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->stream != 0)
        soundLibrary().setPaused(m_shared->channel, true);
}

void TSound::Resume() {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->stream != 0)
        soundLibrary().setPaused(m_shared->channel, false);
}

// Workers are joined before the lock is taken. Each worker locks the same mutex, so joining while
// holding it could wait forever.
void TSound::stopChannel() {
    m_end.reset();
    m_sync.reset();
    m_fade.reset();
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->playing) {
        soundLibrary().streamStop(m_shared->stream);
        m_shared->channel = -1;
    }
    m_shared->playing = false;
}

// The stream is closed before OnEnd runs, so the handler sees a closed sound. If the handler
// destroyed the sound, nothing is touched afterwards.
void TSound::Stop(bool quiet) {
    SetLoop(false);
    if (isOpen()) {
        stopChannel();
        std::lock_guard lock(m_shared->mutex);
        soundLibrary().streamClose(m_shared->stream);
        m_shared->stream = 0;
    }
    std::weak_ptr<int> alive = m_alive;
    if (!quiet)
        deliverEnd();
    if (alive.expired())
        return; // the handler disposed of the sound
    OnEnd = nullptr;
    OnSync = nullptr;
}

void TSound::deliverEnd() {
    // Taken before it runs: a handler that stops the sound again reports nothing.
    Handler handler = std::move(OnEnd);
    OnEnd = nullptr;
    if (handler)
        handler(*this);
}

void TSound::applyVolume(int volume) {
    m_shared->setLibraryVolume(volume);
    // A sound set to volume 0 ends and fires OnEnd.
    if (volume == 0)
        Stop(false);
}

// Ignored while a fade runs. Otherwise the value is clamped: 300 becomes 255, and -5 becomes 0,
// which stops the sound.
void TSound::SetVolume(int volume) {
    if (m_fade)
        return;
    applyVolume(std::clamp(volume, 0, 255));
}

int TSound::GetVolume() { return m_shared->volume().value_or(0); }

int TSound::GetPosition() { return m_shared->position(); }

// The library's loop mode changes only on a real change and only while there is a channel. Looping
// is stored anyway and decides the mode a later Open uses.
void TSound::SetLoop(bool on) {
    if (on != Looping) {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->channel != -1)
            soundLibrary().setLoopMode(m_shared->channel, on ? audio::LoopNormal : audio::LoopOff);
    }
    Looping = on;
}

void TSound::FadeUp(int durationMs, int targetVolume) { startFade(durationMs, targetVolume); }

void TSound::FadeDown(int durationMs, int targetVolume) { startFade(durationMs, targetVolume); }

// The plan starts from the current volume. Example: 4 to 200 over 2000 ms gives 10 steps of 20
// every 200 ms (24, 44 and on to 184, then 200). 255 to 0 over 1000 ms gives steps of -85 every
// 333 ms. With under one millisecond per unit, such as 100 ms for 196 units, there are no steps
// and the target is set at once.
void TSound::startFade(int durationMs, int targetVolume) {
    m_fade.reset();
    targetVolume = std::clamp(targetVolume, 0, 255);
    const FadePlan plan = planFade(GetVolume(), targetVolume, durationMs);
    std::shared_ptr<Shared> shared = m_shared;
    // Steps fall on the fade's own beat, not on the moment the previous step happened to finish.
    const qint64 begun = nowUs();
    m_fade = std::make_unique<SoundWorker>(
        [this, shared, plan, targetVolume, begun](const std::atomic<bool>& stop, quint64 id) {
            qint64 nextStepUs = begun;
            bool finished = plan.steps == 0;
            if (finished)
                shared->setLibraryVolume(targetVolume);
            while (!finished && !stop) {
                // Without a stream there is no reading, so the target is applied and the fade
                // finishes.
                const std::optional<int> current = shared->volume();
                int next = targetVolume;
                if (current) {
                    next = *current + plan.increment;
                    if ((plan.increment > 0 && next >= targetVolume) || (plan.increment < 0 && next <= targetVolume))
                        next = targetVolume;
                }
                finished = next == targetVolume || !current;
                // Volume 0 silences the channel here; the main thread stops the sound when told the fade
                // ended.
                if (!shared->setLibraryVolume(next))
                    finished = true;
                if (!finished) {
                    nextStepUs += qint64(plan.intervalMs) * 1000;
                    platform::clock().waitUntil(nextStepUs, stop);
                }
            }
            // A fade stopped by stopChannel or by a newer fade posts nothing.
            if (!stop)
                postReached(&TSound::m_fade, id, &TSound::fadeEnded);
        });
}

// Polls the position at most every WatchPollMs. Once 50 ms or less remain, it waits that long once
// and reports without looking again. Example: target 5000 and position 4970 give one 30 ms wait,
// then the report. A position of -1, or one at or past the target, reports at once.
TSound::Worker TSound::startWatcher(int targetMs, Worker TSound::*slot, void (TSound::*reached)()) {
    std::shared_ptr<Shared> shared = m_shared;
    return std::make_unique<SoundWorker>(
        [this, shared, targetMs, slot, reached](const std::atomic<bool>& stop, quint64 id) {
            bool done = false;
            while (!done && !stop) {
                const int position = shared->position();
                const qint64 remaining = position < 0 ? 0 : qint64(targetMs) - position;
                if (remaining <= 0)
                    break;
                const qint64 wait = std::min<qint64>(remaining, WatchPollMs);
                done = remaining <= WatchPollMs;
                platform::clock().waitUntil(nowUs() + wait * 1000, stop);
            }
            if (!stop)
                postReached(slot, id, reached);
        });
}

// The id check keeps a report from a worker that has since been replaced from running its handler.
void TSound::postReached(Worker TSound::*slot, quint64 workerId, void (TSound::*reached)()) {
    std::weak_ptr<int> alive = m_alive;
    postToMain([this, alive, slot, workerId, reached] {
        if (!alive.expired() && (this->*slot) && (this->*slot)->id() == workerId)
            (this->*reached)();
    });
}

// A fade that ended at 0 ends the sound with an end report.
void TSound::fadeEnded() {
    m_fade.reset();
    if (GetVolume() == 0) {
        SetLoop(false);
        Stop(false);
    }
}

void TSound::endReached() {
    m_end.reset();
    // A looping sound keeps playing and is not watched again.
    if (!Looping)
        Stop(false);
}

// OnSync runs one more main-thread hop later, and only if it is still set then.
void TSound::syncReached() {
    m_sync.reset();
    std::weak_ptr<int> alive = m_alive;
    postToMain([this, alive] {
        if (!alive.expired() && OnSync)
            OnSync(*this);
    });
}

// The time to go counts from StartPoint while the position is before it or unknown. Example: sync
// 8000, StartPoint 1000 and position 3000 give 5000, while position -1 gives 7000.
int TSound::SetSyncPoint(int positionMs, Handler handler) {
    m_sync.reset();
    OnSync = std::move(handler);
    if (!OnSync)
        return 0;
    m_sync = startWatcher(positionMs, &TSound::m_sync, &TSound::syncReached);
    const int position = GetPosition();
    return position < StartPoint ? positionMs - StartPoint : positionMs - position;
}

} // namespace lumi::sound
