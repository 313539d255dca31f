// A clock source that moves on by a fixed step every time the machine asks it for the time, so that
// a program loop polling a device that follows the clock (3DAh, the CMOS) ends after a known number
// of reads, and the time it ended at can be checked.
#pragma once

#include <cstdint>

#include "platform/pc/clock.h"
#include "support/test_machine.h"

namespace test {

struct SteppingClock {
    static inline int64_t now = 0;  // nanoseconds since midnight of TestDate
    static inline int64_t step = 0;
    static inline int64_t reads = 0;

    static pc::LocalDateTime Read() {
        constexpr int64_t Second = 1'000'000'000;
        const int64_t at = now;
        now += step;
        ++reads;
        const int64_t seconds = at / Second;
        return {TestDate, {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60), at % Second}};
    }

    // Installs the clock standing at `start` nanoseconds after midnight.
    static void Install(int64_t start, int64_t stepNanoseconds) {
        now = start;
        step = stepNanoseconds;
        reads = 0;
        pc::SetHostClock(Read);
    }
};

}  // namespace test
