#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using lumi::platform::VirtualClock;

namespace {
void waitForBlockedWaiters(const VirtualClock& clock, int count) {
    while (clock.blockedWaiters() != count)
        std::this_thread::yield();
}
} // namespace

// A worker waiting on the virtual clock wakes exactly when the driver moves time past its moment.
TEST(VirtualClock, WaiterWakesWhenDriverAdvancesPastItsMoment) {
    VirtualClock clock;
    const std::atomic<bool> never{false};
    std::atomic<bool> woke{false};
    std::thread worker([&] {
        EXPECT_TRUE(clock.waitUntil(5000, never));
        woke = true;
    });
    waitForBlockedWaiters(clock, 1);
    clock.advance(4999);
    EXPECT_EQ(clock.blockedWaiters(), 1);
    EXPECT_EQ(clock.nextWakeUs(), 5000);
    EXPECT_FALSE(woke);
    clock.sleepFor(1); // the driver's sleep moves time
    worker.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.nowUs(), 5000);
}

// Stopping one waiter releases that one only, without moving time: the other still waits for its
// own moment (a sound's stop must not make another sound's fade step early).
TEST(VirtualClock, StopReleasesOnlyTheStoppedWaiter) {
    VirtualClock clock;
    std::atomic<bool> stopFirst{false}, stopSecond{false};
    std::atomic<int> first{-1}, second{-1};
    std::thread a([&] { first = clock.waitUntil(1'000'000, stopFirst) ? 1 : 0; });
    std::thread b([&] { second = clock.waitUntil(2'000, stopSecond) ? 1 : 0; });
    waitForBlockedWaiters(clock, 2);

    stopFirst = true;
    clock.stopped();
    a.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(clock.nowUs(), 0);
    EXPECT_EQ(clock.blockedWaiters(), 1);
    EXPECT_EQ(clock.nextWakeUs(), 2'000);
    EXPECT_EQ(second, -1);

    clock.advanceTo(2'000);
    b.join();
    EXPECT_EQ(second, 1);
    clock.advanceTo(5); // never backwards
    EXPECT_EQ(clock.nowUs(), 2'000);
    // A stop set before the wait returns at once.
    EXPECT_FALSE(clock.waitUntil(10'000, stopFirst));
}

// With a catch-up, one long move of the driver stops at every moment a worker waits for, and the
// worker acts there before time goes on; without one, time jumps to its goal.
TEST(VirtualClock, CatchUpStopsAtEachWaitersMoment) {
    for (const bool withCatchUp : {true, false}) {
        VirtualClock clock;
        const std::atomic<bool> never{false};
        std::vector<qint64> seen;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            for (const qint64 moment : {3'000, 7'000, 7'500}) {
                clock.waitUntil(moment, never);
                seen.push_back(clock.nowUs());
            }
            done = true;
        });
        waitForBlockedWaiters(clock, 1);
        if (withCatchUp)
            clock.setCatchUp([&] {
                while (!done && clock.blockedWaiters() != 1)
                    std::this_thread::yield();
            });
        clock.advance(10'000);
        worker.join();
        EXPECT_EQ(clock.nowUs(), 10'000);
        if (withCatchUp)
            EXPECT_EQ(seen, (std::vector<qint64>{3'000, 7'000, 7'500}));
        else
            EXPECT_EQ(seen, (std::vector<qint64>{10'000, 10'000, 10'000}));
    }
}
