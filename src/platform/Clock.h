#pragma once
// All timing goes through one clock: the slide timer, the step start, transition pacing, sound fades
// and watchers. The real clock follows std::chrono::steady_clock; the virtual clock moves only when
// driven, so a whole show plays in milliseconds in a test with exact times.
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace lumi::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since an arbitrary start.
    virtual qint64 nowUs() const = 0;
    qint64 nowMs() const { return nowUs() / 1000; }
    // The calling thread lets `us` pass. On the virtual clock this moves time forward (the caller is
    // the one driving time: the main thread's pacing spin, a presented frame).
    virtual void sleepFor(qint64 us) = 0;
    // Blocks until the clock reads at least `us` (true), or until `stop` is set (false). On the virtual
    // clock a worker thread (a fade, a position watcher) waits here for the driver. `stop` is checked
    // under the clock's lock, so a stop set between the caller's own check and the wait is never lost.
    virtual bool waitUntil(qint64 us, const std::atomic<bool>& stop) = 0;
    // Whoever sets a waiter's `stop` calls this: that waiter returns, every other one goes on waiting
    // for its own moment.
    virtual void stopped() = 0;
    virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    qint64 nowUs() const override;
    void sleepFor(qint64 us) override;
    bool waitUntil(qint64 us, const std::atomic<bool>& stop) override;
    void stopped() override;
    bool isVirtual() const override { return false; }

private:
    qint64 m_start;
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(qint64 startUs = 0) : m_now(startUs) {}
    qint64 nowUs() const override;
    void sleepFor(qint64 us) override { advance(us); }
    bool waitUntil(qint64 us, const std::atomic<bool>& stop) override;
    void stopped() override;
    bool isVirtual() const override { return true; }

    // Moves time forward and wakes waiters whose moment has come. With a catch-up set, time stops at
    // every waiter's moment on the way and the catch-up runs there (and before the first move).
    void advance(qint64 us);
    void advanceTo(qint64 us);

    // Run on the driving thread wherever time stops: it lets the worker threads woken there finish
    // what that moment asks of them, so they act at the same virtual time in every run whatever the
    // thread scheduling. Empty: time jumps straight to its goal.
    void setCatchUp(std::function<void()> catchUp);

    // Threads blocked in a wait whose moment has not come (a driver that knows how many worker
    // threads exist can tell from this that they have all caught up with the present).
    int blockedWaiters() const;
    // The earliest moment a blocked waiter waits for, if any.
    std::optional<qint64> nextWakeUs() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    qint64 m_now;
    // The moments that waiting threads wait for, one entry per waiting thread.
    std::multiset<qint64> m_deadlines;
    std::function<void()> m_catchUp; // set and run by the driving thread only
};

// The clock in use: the real one unless a virtual one is installed.
Clock& clock();
// Installs a clock (not owned); nullptr restores the real clock.
void setClock(Clock* clock);

} // namespace lumi::platform
