#include "sound/SoundThreads.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

namespace lumi::sound {

namespace {
std::atomic<int> g_live{0};
std::atomic<int> g_pending{0};

// Counts a queued notification until it has run or was dropped.
struct PendingMark {
    PendingMark() { ++g_pending; }
    ~PendingMark() { --g_pending; }
    PendingMark(const PendingMark&) = delete;
    PendingMark& operator=(const PendingMark&) = delete;
};

bool onMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

platform::VirtualClock* virtualClock() { return dynamic_cast<platform::VirtualClock*>(&platform::clock()); }

void processMainEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
} // namespace

void startSoundThread(std::function<void()> work) {
    ++g_live;
    std::thread([work = std::move(work)] {
        work();
        --g_live;
    }).detach();
}

void postToMain(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        work();
        return;
    }
    auto mark = std::make_shared<PendingMark>();
    QMetaObject::invokeMethod(app, [work = std::move(work), mark] { work(); }, Qt::QueuedConnection);
}

void runOnMainAndWait(const std::function<void()>& work) {
    if (onMainThread()) {
        work();
        return;
    }
    auto mark = std::make_shared<PendingMark>();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&work, mark] { work(); }, Qt::BlockingQueuedConnection);
}

int liveSoundThreads() { return g_live; }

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

bool waitForSoundThreadsToEnd(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (g_live > 0) {
        if (timer.elapsed() > timeoutMs)
            return false;
        platform::clock().wakeAll();
        if (onMainThread())
            processMainEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (onMainThread())
        processMainEvents();
    return true;
}

} // namespace lumi::sound
