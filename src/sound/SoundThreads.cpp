/*
 * Runs sound work on its own threads and posts results to the Qt main thread, counting live
 * workers and queued posts in atomics. Under a virtual clock these counts define a quiet state: no
 * post pending and every live worker blocked on the clock. The settle and run functions wait for
 * that state, so time can be stepped one wake-up at a time.
 */
#include "sound/SoundThreads.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <thread>

namespace lumi::sound {

namespace {
std::atomic<int> g_live{0};
std::atomic<int> g_pending{0};
std::atomic<quint64> g_workers{0};

// Counts a queued notification until it has run or was dropped.
struct PendingMark {
    PendingMark() { ++g_pending; }
    ~PendingMark() { --g_pending; }
    PendingMark(const PendingMark&) = delete;
    PendingMark& operator=(const PendingMark&) = delete;
};

platform::VirtualClock* virtualClock() { return dynamic_cast<platform::VirtualClock*>(&platform::clock()); }

void processMainEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
} // namespace

// Ids come from one counter starting at 1 and are never reused. A worker counts as live until its
// work returns, which is before the join.
SoundWorker::SoundWorker(Work work) : m_id(++g_workers) {
    ++g_live;
    m_thread = std::thread([this, work = std::move(work)] {
        work(m_stop, m_id);
        --g_live;
    });
}

SoundWorker::~SoundWorker() { stop(); }

// stopped() wakes waits on the clock, so a worker blocked in waitUntil sees the flag. A second
// call finds the thread joined and returns.
void SoundWorker::stop() {
    if (!m_thread.joinable())
        return;
    m_stop = true;
    platform::clock().stopped();
    m_thread.join();
}

// Without an application object, the work runs at once on the calling thread. The shared mark
// keeps the post counted until the queued function has run or been destroyed.
void postToMain(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        work();
        return;
    }
    auto mark = std::make_shared<PendingMark>();
    QMetaObject::invokeMethod(app, [work = std::move(work), mark] { work(); }, Qt::QueuedConnection);
}

int liveSoundThreads() { return g_live; }

bool soundThreadsSettled() {
    platform::VirtualClock* clock = virtualClock();
    return !clock || (g_pending == 0 && clock->blockedWaiters() >= g_live);
}

void quiesceSoundThreads() {
    platform::VirtualClock* clock = virtualClock();
    Q_ASSERT(clock);
    while (clock->blockedWaiters() < g_live)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

void settleSoundThreads() {
    platform::VirtualClock* clock = virtualClock();
    Q_ASSERT(clock);
    int stableRounds = 0;
    // Two quiet looks in a row: a worker that just woke has either waited again or posted by then.
    while (stableRounds < 2) {
        processMainEvents();
        const bool quiet = g_pending == 0 && clock->blockedWaiters() >= g_live;
        stableRounds = quiet ? stableRounds + 1 : 0;
        if (!quiet)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// Advances to each wake time up to us in turn, settling after each, so every worker step happens
// at its own time before the clock reaches us.
void runSoundThreadsUntil(qint64 us) {
    platform::VirtualClock* clock = virtualClock();
    Q_ASSERT(clock);
    settleSoundThreads();
    for (;;) {
        const auto next = clock->nextWakeUs();
        if (!next || *next > us)
            break;
        clock->advanceTo(*next);
        settleSoundThreads();
    }
    clock->advanceTo(us);
    settleSoundThreads();
}

} // namespace lumi::sound
