#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <thread>

using lumi::platform::VirtualClock;

// A worker waiting on the virtual clock wakes exactly when the driver moves time past its moment.
TEST(VirtualClock, WaiterWakesWhenDriverAdvancesPastItsMoment) {
    VirtualClock clock;
    std::atomic<bool> woke{false};
    std::thread worker([&] {
        EXPECT_TRUE(clock.waitUntil(5000));
        woke = true;
    });
    clock.advance(4999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    clock.sleepFor(1); // the driver's sleep moves time
    worker.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.nowUs(), 5000);
}

TEST(VirtualClock, WakeAllReleasesWaitersWithoutMovingTime) {
    VirtualClock clock;
    std::atomic<int> result{-1};
    std::thread worker([&] { result = clock.waitUntil(1'000'000) ? 1 : 0; });
    while (result == -1) {
        clock.wakeAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(clock.nowUs(), 0);
    clock.advanceTo(10); // never backwards
    clock.advanceTo(5);
    EXPECT_EQ(clock.nowUs(), 10);
}
