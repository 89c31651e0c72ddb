#pragma once
// One sound file being played: fades, loop, a stop point, and notifications to its owner on the main
// thread when it ends or reaches a sync point. All public operations run on the main thread; the fade
// and the two position watchers run on worker threads that wait on the shared clock.
#include "platform/audio/SoundLibrary.h"
#include "sound/SoundThreads.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace lumi::sound {

class TSound {
public:
    // The owner's handler; the owner is whatever the function captures.
    using Handler = std::function<void(TSound&)>;

    TSound(const QString& fileName, quint8 role);
    // Stops without an end notification.
    ~TSound();
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    bool Open();
    bool Play(int volume, int startMs, int stopMs, bool startPaused);
    void Pause();
    void Resume();
    void Stop(bool quiet);
    void SetVolume(int volume);
    int GetVolume();
    int GetPosition();
    void SetLoop(bool on);
    void FadeUp(int durationMs, int targetVolume);
    void FadeDown(int durationMs, int targetVolume);
    // Returns the time still to go to `positionMs`; 0 (and no watcher) without a handler.
    int SetSyncPoint(int positionMs, Handler handler);

    bool isOpen() const;
    bool isPlaying() const;
    bool isFading() const { return m_fade != nullptr; }

    const QString FileName;
    const quint8 SoundRole; // 0 foreground, 1 background
    bool Looping = false;
    qint32 StartPoint = 0;
    qint32 EndPosition = 0;
    Handler OnEnd;  // taken and cleared before it runs: fires at most once
    Handler OnSync; // kept after firing

    struct Shared;

private:
    using Worker = std::unique_ptr<SoundWorker>;
    void stopChannel();
    void applyVolume(int volume);
    void deliverEnd();
    void startFade(int durationMs, int targetVolume);
    Worker startWatcher(int targetMs, Worker TSound::*slot, void (TSound::*reached)());
    // Runs `reached` on the main thread unless the sound is gone or `slot` holds another worker by then.
    void postReached(Worker TSound::*slot, quint64 workerId, void (TSound::*reached)());
    void fadeEnded();
    void endReached();
    void syncReached();

    // Stream, channel, playing flag and last volume: read by the workers, so behind a lock.
    std::shared_ptr<Shared> m_shared;
    // Main thread only. Each worker is joined when it is replaced or the sound stops; a worker that
    // has reported stays until then.
    Worker m_fade;
    Worker m_end;
    Worker m_sync;
    // Queued notifications hold a weak reference: a sound destroyed meanwhile drops them.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace lumi::sound
