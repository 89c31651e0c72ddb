#pragma once
// One sound file being played: fades, loop, a stop point, and notifications to its owner on the main
// thread when it ends or reaches a sync point. All public operations run on the main thread; the fade
// and the two position watchers run on worker threads that wait on the shared clock.
#include "platform/audio/SoundLibrary.h"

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
    // Destroys the sound later on the main thread (so an OnEnd handler may dispose of its caller).
    void Release();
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
    struct Worker;

private:
    void stopChannel();
    void applyVolume(int volume);
    void deliverEnd();
    void cancel(std::shared_ptr<Worker>& worker);
    void startFade(int durationMs, int targetVolume);
    std::shared_ptr<Worker> startWatcher(int targetMs, void (TSound::*reached)(const std::shared_ptr<Worker>&));
    void fadeEnded(const std::shared_ptr<Worker>& worker);
    void endReached(const std::shared_ptr<Worker>& worker);
    void syncReached(const std::shared_ptr<Worker>& worker);

    // Stream, channel, playing flag and last volume: read by the workers, so behind a lock.
    std::shared_ptr<Shared> m_shared;
    // Main thread only.
    std::shared_ptr<Worker> m_fade;
    std::shared_ptr<Worker> m_end;
    std::shared_ptr<Worker> m_sync;
    // Queued notifications hold a weak reference: a sound destroyed meanwhile drops them.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace lumi::sound
