// Display memory (see display_memory.h): the adapter's 4 MB, the pace that limits how fast programs
// write to it, and the count of presentations started.
//
// Owns: the memory, the pace schedule, the presentation count, the scan line length, the display start. Calls: the host
// settings (the pace at reset).
#include "platform/pc/display_memory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/settings.h"

namespace pc {
namespace {

// On a page, as the adapter's memory is: rows the programs lay out on cache lines stay on them.
alignas(4096) std::array<uint8_t, DisplayMemorySize> memory{};
uint32_t scanLineBytes = 1;
uint32_t displayStart = 0;
uint64_t presentations = 0;
PaceSchedule pace;
int64_t sleptNanoseconds = 0;

// The bytes of a run from `offset` that fall inside display memory.
uint32_t BytesInside(uint32_t offset, uint32_t count) {
    if (offset >= DisplayMemorySize) return 0;
    return std::min(count, DisplayMemorySize - offset);
}

// How many of `rows` rows of `rowBytes`, `stride` apart from `offset` on, lie wholly inside display
// memory: the first ones, as the rows only move on.
uint32_t RowsInside(uint32_t offset, uint32_t rowBytes, uint32_t rows, uint32_t stride) {
    const uint64_t firstEnd = uint64_t{offset} + rowBytes;
    if (rows == 0 || firstEnd > DisplayMemorySize) return 0;
    if (stride == 0) return rows;
    return uint32_t(std::min<uint64_t>(rows, (DisplayMemorySize - firstEnd) / stride + 1));
}

void KeepPace(uint64_t bytes) {
    if (pace.bytesPerSecond <= 0) return;
    const int64_t delay = PaceDelay(pace, MonotonicNanoseconds(), bytes);
    if (delay <= 0) return;
    SleepNanoseconds(delay);
    sleptNanoseconds += delay;
}

// What every write does first: one that begins at the first byte with a whole scan line or more
// starts a presentation, and the pace is kept for all its bytes.
void BeginWrite(uint32_t offset, uint32_t firstRunBytes, uint64_t bytes) {
    if (offset == 0 && firstRunBytes >= scanLineBytes) ++presentations;
    KeepPace(bytes);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// Unwinds to the browser's event loop and comes back after the time (platform/host/web/library.js).
extern "C" void tandrel_web_sleep(double milliseconds);
void SleepNanoseconds(int64_t nanoseconds) { tandrel_web_sleep(double(nanoseconds) / 1e6); }
#else
void SleepNanoseconds(int64_t nanoseconds) { std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds)); }
#endif

int64_t MonotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WriteDisplayMemory(uint32_t offset, const void* source, uint32_t count) {
    WriteDisplayMemoryRows(offset, static_cast<const uint8_t*>(source), count, 1, 0, 0);
}

void WriteDisplayMemoryRows(uint32_t offset, const uint8_t* source, uint32_t rowBytes, uint32_t rows,
                            uint32_t sourceStride, uint32_t destinationStride) {
    BeginWrite(offset, rowBytes, uint64_t{rowBytes} * rows);
    // The rows that lie wholly inside (all of them, in a presentation) go in a loop of plain copies;
    // the rest, cut at the end of memory, one by one.
    const uint32_t whole = RowsInside(offset, rowBytes, rows, destinationStride);
    if (whole > 0) {
        uint8_t* destination = memory.data() + offset;
        for (uint32_t row = 0; row < whole; ++row, source += sourceStride, destination += destinationStride)
            std::memcpy(destination, source, rowBytes);
    }
    uint64_t at = offset + uint64_t{whole} * destinationStride;
    for (uint32_t row = whole; row < rows && at < DisplayMemorySize; ++row, source += sourceStride, at += destinationStride)
        std::memcpy(memory.data() + at, source, BytesInside(uint32_t(at), rowBytes));
}

void WriteDisplayMemoryFromRows(uint32_t offset, const uint8_t* source, uint32_t rowBytes, uint32_t sourceStride,
                                uint32_t column, uint32_t count) {
    BeginWrite(offset, count, count);
    count = BytesInside(offset, count);
    if (count == 0 || rowBytes == 0) return;
    // The rest of the first row, the whole rows in a loop of plain copies, the start of the last.
    uint8_t* destination = memory.data() + offset;
    const uint32_t first = std::min(rowBytes - column, count);
    std::memcpy(destination, source + column, first);
    destination += first;
    count -= first;
    source += sourceStride;
    for (; count >= rowBytes; count -= rowBytes, destination += rowBytes, source += sourceStride)
        std::memcpy(destination, source, rowBytes);
    if (count > 0) std::memcpy(destination, source, count);
}

void ReadDisplayMemory(uint32_t offset, void* destination, uint32_t count) {
    const uint32_t inside = BytesInside(offset, count);
    if (inside > 0) std::memcpy(destination, memory.data() + offset, inside);
    std::memset(static_cast<uint8_t*>(destination) + inside, 0, count - inside);
}

void FillDisplayMemory(uint32_t offset, uint32_t count, uint8_t value) {
    const uint32_t inside = BytesInside(offset, count);
    if (inside > 0) std::memset(memory.data() + offset, value, inside);
}

void SetDisplayScanLineBytes(uint32_t bytes) { scanLineBytes = std::max<uint32_t>(bytes, 1); }

void SetDisplayStart(uint32_t offset) { displayStart = offset < DisplayMemorySize ? offset : 0; }
uint32_t DisplayStart() { return displayStart; }

const uint8_t* DisplayMemoryView() { return memory.data(); }

uint64_t PresentationsStarted() { return presentations; }

void SetDisplayPace(double bytesPerSecond) {
    pace = PaceSchedule{};
    pace.bytesPerSecond = bytesPerSecond > 0 ? bytesPerSecond : 0;
}

double DisplayPace() { return pace.bytesPerSecond; }
int64_t PaceSleptNanoseconds() { return sleptNanoseconds; }

// A token bucket: credit grows with the time passed at the pace's rate, up to a burst's worth, and
// each write spends its bytes. A write that overdraws sleeps until the debt is paid, unless the debt
// is under the minimum sleep: then it is carried and a later write pays it.
int64_t PaceDelay(PaceSchedule& schedule, int64_t nowNanoseconds, uint64_t bytes) {
    if (schedule.bytesPerSecond <= 0) return 0;
    const double burst = schedule.bytesPerSecond * PaceBurstSeconds;
    if (!schedule.started) {
        schedule.started = true;
        schedule.credit = burst;
    } else if (nowNanoseconds > schedule.lastNanoseconds) {
        const double earned = double(nowNanoseconds - schedule.lastNanoseconds) * 1e-9 * schedule.bytesPerSecond;
        schedule.credit = std::min(burst, schedule.credit + earned);
    }
    schedule.lastNanoseconds = std::max(schedule.lastNanoseconds, nowNanoseconds);
    schedule.credit -= static_cast<double>(bytes);
    if (schedule.credit >= 0) return 0;
    const double debtSeconds = -schedule.credit / schedule.bytesPerSecond;
    if (debtSeconds < PaceMinimumSleepSeconds) return 0;
    // A tiny pace with a large write could ask for more than int64 nanoseconds: saturate.
    constexpr double longestSleep = 9.0e18;
    return int64_t(std::min(debtSeconds * 1e9, longestSleep));
}

void ResetDisplayMemory() {
    std::fill(memory.begin(), memory.end(), 0);
    scanLineBytes = 1;
    displayStart = 0;
    presentations = 0;
    sleptNanoseconds = 0;
    SetDisplayPace(platform::Settings().paceBytesPerSecond);
}

}  // namespace pc
