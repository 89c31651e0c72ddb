#pragma once
// The sound side's worker threads (fades, position watchers) and their hand-over to the main thread.
// Workers wait on the shared clock, so under a virtual clock a driver (a test, the headless player)
// moves time and then lets the workers catch up before it looks at the result.
#include <QtGlobal>
#include <functional>

namespace lumi::sound {

// Starts a detached worker thread; it is counted until `work` returns.
void startSoundThread(std::function<void()> work);
// Runs `work` later on the main thread (queued behind what is already waiting there).
void postToMain(std::function<void()> work);
// Runs `work` on the main thread and waits until it has run. On the main thread: runs it at once.
void runOnMainAndWait(const std::function<void()>& work);

int liveSoundThreads();

// Main thread, virtual clock only: runs queued notifications until every sound thread waits for a
// later moment (or has ended) and nothing is queued for the main thread.
void settleSoundThreads();
// Main thread, virtual clock only: moves time to `us`, stopping at every moment a sound thread waits
// for and settling there, so fades step and watchers fire at their exact times.
void runSoundThreadsUntil(qint64 us);
// Wakes the sound threads until all have ended (after their sounds were stopped); true when they did.
bool waitForSoundThreadsToEnd(int timeoutMs = 5000);

} // namespace lumi::sound
