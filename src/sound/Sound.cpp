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
        return v < 0 ? int(lastVolume) : (v & 0xFFFF);
    }

    int position() const {
        std::lock_guard lock(mutex);
        if (stream == 0)
            return -1;
        return soundLibrary().streamGetTime(stream);
    }

    bool setLibraryVolume(int v) {
        std::lock_guard lock(mutex);
        bool ok = true;
        if (stream != 0)
            ok = soundLibrary().setVolume(channel, v);
        lastVolume = quint16(v);
        return ok;
    }
};

struct TSound::Worker {
    std::atomic<bool> cancelled{false};
};

TSound::TSound(const QString& fileName, quint8 role)
    : FileName(fileName), SoundRole(role), m_shared(std::make_shared<Shared>()) {}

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
            if (!ok) {
                library.streamStop(stream);
                m_shared->playing = false;
                m_shared->channel = -1;
                playing = false;
            }
        }
    }
    if (stopMs > startMs && stopMs < EndPosition)
        EndPosition = stopMs;
    if (playing) {
        cancel(m_end);
        m_end = startWatcher(EndPosition, &TSound::endReached);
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

void TSound::cancel(std::shared_ptr<Worker>& worker) {
    if (!worker)
        return;
    worker->cancelled = true;
    worker.reset();
    platform::clock().wakeAll();
}

void TSound::stopChannel() {
    cancel(m_end);
    cancel(m_sync);
    cancel(m_fade);
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->playing) {
        soundLibrary().streamStop(m_shared->stream);
        m_shared->channel = -1;
    }
    m_shared->playing = false;
}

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

void TSound::Release() {
    std::weak_ptr<int> alive = m_alive;
    postToMain([this, alive] {
        if (!alive.expired())
            delete this;
    });
}

void TSound::applyVolume(int volume) {
    m_shared->setLibraryVolume(volume);
    // A sound set to volume 0 ends and fires OnEnd.
    if (volume == 0)
        Stop(false);
}

void TSound::SetVolume(int volume) {
    if (m_fade)
        return;
    applyVolume(std::clamp(volume, 0, 255));
}

int TSound::GetVolume() { return m_shared->volume().value_or(0); }

int TSound::GetPosition() { return m_shared->position(); }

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

void TSound::startFade(int durationMs, int targetVolume) {
    cancel(m_fade);
    targetVolume = std::clamp(targetVolume, 0, 255);
    const FadePlan plan = planFade(GetVolume(), targetVolume, durationMs);
    auto worker = std::make_shared<Worker>();
    m_fade = worker;
    std::weak_ptr<int> alive = m_alive;
    std::shared_ptr<Shared> shared = m_shared;
    // Volume 0 stops the sound, which only the main thread does; other steps go straight to the library.
    auto apply = [this, alive, worker, shared](int volume) {
        if (volume > 0)
            return shared->setLibraryVolume(volume);
        runOnMainAndWait([&] {
            if (!alive.expired() && !worker->cancelled)
                applyVolume(0);
        });
        return true;
    };
    // Steps fall on the fade's own beat, not on the moment the previous step happened to finish.
    const qint64 begun = nowUs();
    startSoundThread([this, alive, worker, shared, plan, targetVolume, apply, begun] {
        qint64 nextStepUs = begun;
        if (plan.steps == 0) {
            if (!worker->cancelled)
                apply(targetVolume);
        } else {
            bool finished = false;
            while (!finished && !worker->cancelled) {
                const std::optional<int> current = shared->volume();
                int next = targetVolume;
                if (current) {
                    next = *current + plan.increment;
                    if ((plan.increment > 0 && next >= targetVolume) || (plan.increment < 0 && next <= targetVolume))
                        next = targetVolume;
                }
                finished = next == targetVolume || !current;
                if (worker->cancelled)
                    break;
                if (!apply(next))
                    finished = true;
                if (!finished) {
                    nextStepUs += qint64(plan.intervalMs) * 1000;
                    platform::clock().waitUntilOrStopped(nextStepUs, worker->cancelled);
                }
            }
        }
        if (worker->cancelled)
            return;
        postToMain([this, alive, worker] {
            if (!alive.expired() && !worker->cancelled)
                fadeEnded(worker);
        });
    });
}

std::shared_ptr<TSound::Worker> TSound::startWatcher(int targetMs, void (TSound::*reached)(const std::shared_ptr<Worker>&)) {
    auto worker = std::make_shared<Worker>();
    std::weak_ptr<int> alive = m_alive;
    std::shared_ptr<Shared> shared = m_shared;
    startSoundThread([this, alive, worker, shared, targetMs, reached] {
        bool done = false;
        while (!done && !worker->cancelled) {
            const int position = shared->position();
            const qint64 remaining = position < 0 ? 0 : qint64(targetMs) - position;
            if (remaining <= 0)
                break;
            const qint64 wait = std::min<qint64>(remaining, WatchPollMs);
            done = remaining <= WatchPollMs;
            platform::clock().waitUntilOrStopped(nowUs() + wait * 1000, worker->cancelled);
        }
        if (worker->cancelled)
            return;
        postToMain([this, alive, worker, reached] {
            if (!alive.expired() && !worker->cancelled)
                (this->*reached)(worker);
        });
    });
    return worker;
}

void TSound::fadeEnded(const std::shared_ptr<Worker>& worker) {
    if (m_fade == worker)
        m_fade.reset();
    if (GetVolume() == 0) {
        SetLoop(false);
        Stop(false);
    }
}

void TSound::endReached(const std::shared_ptr<Worker>& worker) {
    if (m_end == worker)
        m_end.reset();
    // A looping sound keeps playing and is not watched again.
    if (!Looping)
        Stop(false);
}

void TSound::syncReached(const std::shared_ptr<Worker>& worker) {
    if (m_sync == worker)
        m_sync.reset();
    std::weak_ptr<int> alive = m_alive;
    postToMain([this, alive] {
        if (!alive.expired() && OnSync)
            OnSync(*this);
    });
}

int TSound::SetSyncPoint(int positionMs, Handler handler) {
    cancel(m_sync);
    OnSync = std::move(handler);
    if (!OnSync)
        return 0;
    m_sync = startWatcher(positionMs, &TSound::syncReached);
    const int position = GetPosition();
    return position < StartPoint ? positionMs - StartPoint : positionMs - position;
}

} // namespace lumi::sound
