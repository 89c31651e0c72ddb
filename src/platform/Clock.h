#pragma once
// All timing goes through one clock: the slide timer, the step start, transition pacing, sound fades
// and watchers. The real clock follows std::chrono::steady_clock; the virtual clock moves only when
// driven, so a whole show plays in milliseconds in a test with exact times.
#include <QtGlobal>
#include <condition_variable>
#include <mutex>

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
    // Blocks until the clock reads at least `us`, or until `wakeAll` is called (then returns false).
    // On the virtual clock a worker thread (a fade, a position watcher) waits here for the driver.
    virtual bool waitUntil(qint64 us) = 0;
    // Wakes every waiter at once (a sound stopping its fade thread, shutdown).
    virtual void wakeAll() = 0;
    virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    qint64 nowUs() const override;
    void sleepFor(qint64 us) override;
    bool waitUntil(qint64 us) override;
    void wakeAll() override;
    bool isVirtual() const override { return false; }

private:
    qint64 m_start;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    quint64 m_generation = 0;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(qint64 startUs = 0) : m_now(startUs) {}
    qint64 nowUs() const override;
    void sleepFor(qint64 us) override { advance(us); }
    bool waitUntil(qint64 us) override;
    void wakeAll() override;
    bool isVirtual() const override { return true; }

    // Moves time forward and wakes waiters whose moment has come.
    void advance(qint64 us);
    void advanceTo(qint64 us);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    qint64 m_now;
    quint64 m_generation = 0;
};

// The clock in use: the real one unless a virtual one is installed.
Clock& clock();
// Installs a clock (not owned); nullptr restores the real clock.
void setClock(Clock* clock);

} // namespace lumi::platform
