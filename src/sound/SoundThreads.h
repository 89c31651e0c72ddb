#pragma once
// The sound side's worker threads (fades, position watchers) and their hand-over to the main thread.
// Workers wait on the shared clock, so under a virtual clock a driver (a test, the headless player)
// moves time and then lets the workers catch up before it looks at the result.
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <thread>

namespace lumi::sound {

// One worker thread of a sound, owned by it: stopping or destroying the worker stops the thread and
// joins it. `work` gets the stop flag and the worker's id; it runs until it returns or the flag is
// set, waits only on the shared clock (with that flag) and hands results to the main thread with
// postToMain, never waiting for it.
class SoundWorker {
public:
    using Work = std::function<void(const std::atomic<bool>& stop, quint64 id)>;
    explicit SoundWorker(Work work);
    ~SoundWorker();
    SoundWorker(const SoundWorker&) = delete;
    SoundWorker& operator=(const SoundWorker&) = delete;

    // Sets the stop flag, wakes the thread if it waits on the clock, and joins it.
    void stop();
    // Tells this worker's notifications apart from those of an earlier one of the same sound.
    quint64 id() const { return m_id; }

private:
    std::atomic<bool> m_stop{false};
    quint64 m_id;
    std::thread m_thread;
};

// Runs `work` later on the main thread (queued behind what is already waiting there).
void postToMain(std::function<void()> work);

// Worker threads whose work has not returned yet.
int liveSoundThreads();

// Virtual clock only: no notification waits for the main thread and every sound thread waits for a
// later moment (or has ended). Does not block.
bool soundThreadsSettled();
// The thread driving the virtual clock: waits until every sound thread waits for a later moment (or
// has ended), without running what they queued for the main thread; that waits for the main loop.
void quiesceSoundThreads();
// Main thread, virtual clock only: runs queued notifications until every sound thread waits for a
// later moment (or has ended) and nothing is queued for the main thread.
void settleSoundThreads();
// Main thread, virtual clock only: moves time to `us`, stopping at every moment a sound thread waits
// for and settling there, so fades step and watchers fire at their exact times.
void runSoundThreadsUntil(qint64 us);

} // namespace lumi::sound
