// The linear congruential generator. See random.h.
//
// Owns RandSeed. Calls std::chrono for Randomize.
#include "platform/rtl/random.h"

#include <chrono>

namespace rtl {

uint32_t RandSeed = 0;

namespace {

uint32_t NextSeed() {
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}

}  // namespace

uint32_t Random(uint32_t n) { return static_cast<uint32_t>((uint64_t{NextSeed()} * n) >> 32); }

double RandomReal() { return NextSeed() / 4294967296.0; }

void Randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    RandSeed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

}  // namespace rtl
