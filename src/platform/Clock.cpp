#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace lumi::platform {

namespace {
qint64 steadyUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

RealClock::RealClock() : m_start(steadyUs()) {}

qint64 RealClock::nowUs() const { return steadyUs() - m_start; }

void RealClock::sleepFor(qint64 us) {
    if (us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(us));
}

bool RealClock::waitUntil(qint64 us, const std::atomic<bool>& stop) {
    std::unique_lock lock(m_mutex);
    while (!stop) {
        const qint64 left = us - nowUs();
        if (left <= 0)
            return true;
        m_cv.wait_for(lock, std::chrono::microseconds(left));
    }
    return false;
}

void RealClock::stopped() {
    // Taking the lock orders the caller's store to `stop` before a waiter's next look at it.
    { std::lock_guard lock(m_mutex); }
    m_cv.notify_all();
}

qint64 VirtualClock::nowUs() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

bool VirtualClock::waitUntil(qint64 us, const std::atomic<bool>& stop) {
    std::unique_lock lock(m_mutex);
    if (stop)
        return false;
    const auto entry = m_deadlines.insert(us);
    // Each waiter looks only at its own moment and its own stop: one sound stopping never lets
    // another's fade step or watcher run early.
    m_cv.wait(lock, [&] { return m_now >= us || stop; });
    m_deadlines.erase(entry);
    return m_now >= us;
}

int VirtualClock::blockedWaiters() const {
    std::lock_guard lock(m_mutex);
    return int(std::distance(m_deadlines.upper_bound(m_now), m_deadlines.end()));
}

std::optional<qint64> VirtualClock::nextWakeUs() const {
    std::lock_guard lock(m_mutex);
    const auto it = m_deadlines.upper_bound(m_now);
    if (it == m_deadlines.end())
        return std::nullopt;
    return *it;
}

void VirtualClock::stopped() {
    { std::lock_guard lock(m_mutex); }
    m_cv.notify_all();
}

void VirtualClock::advance(qint64 us) { advanceTo(nowUs() + std::max<qint64>(us, 0)); }

void VirtualClock::advanceTo(qint64 us) {
    if (m_catchUp)
        m_catchUp();
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_now >= us)
                return;
            // The next waiter's moment on the way, or the goal itself.
            const auto next = m_deadlines.upper_bound(m_now);
            m_now = m_catchUp && next != m_deadlines.end() && *next < us ? *next : us;
        }
        m_cv.notify_all();
        if (m_catchUp)
            m_catchUp();
    }
}

void VirtualClock::setCatchUp(std::function<void()> catchUp) { m_catchUp = std::move(catchUp); }

namespace {
RealClock g_realClock;
Clock* g_clock = &g_realClock;
} // namespace

Clock& clock() { return *g_clock; }

void setClock(Clock* c) { g_clock = c ? c : &g_realClock; }

} // namespace lumi::platform
