// The display adapter's memory: 4 MB, reached by programs through the VGA window at A0000h (the
// selected bank) and the linear frame buffer; the front ends show it.
//
// Every program write lands through WriteDisplayMemory, which keeps two things the front ends use:
// - the pace: an optional limit on the speed at which display memory takes writes, in bytes per
//   second (0 = unlimited, the default). Writes sleep as needed so that the running average stays at
//   the figure; a short burst (PaceBurstSeconds worth of bytes) passes at once, and no write sleeps
//   for less than PaceMinimumSleepSeconds (the debt is carried to a later write instead), so the
//   cost of the limit is a few sleeps, never a busy wait.
// - the count of presentations started: a write that begins at offset 0 and is at least one scan line
//   of the current mode long starts a new one.
// It also keeps the display start: the offset of the first byte the display shows (the video BIOS
// sets it with VESA function 4F07h and puts it back to 0 at each mode set).
//
// Owns: the memory, the pace state, the presentation count, the display start. Calls: nothing else of the machine (the
// video BIOS tells it the scan line length at each mode set).
#pragma once

#include <cstdint>

namespace pc {

constexpr uint32_t DisplayMemorySize = 4u << 20;
constexpr double PaceBurstSeconds = 0.02;
constexpr double PaceMinimumSleepSeconds = 0.001;

// --- Devices --------------------------------------------------------------------------------------

// A program's write (through the window or the linear frame buffer). Bytes past the end are ignored.
void WriteDisplayMemory(uint32_t offset, const void* source, uint32_t count);
// The same for a block of rows (see SegWriteRows): one presentation count and one pace account for
// the whole block.
void WriteDisplayMemoryRows(uint32_t offset, const uint8_t* source, uint32_t rowBytes, uint32_t rows,
                            uint32_t sourceStride, uint32_t destinationStride);
// `count` bytes written from `offset` on without a gap, read from a source laid out in rows: `rowBytes`
// of each row, the rows `sourceStride` apart, the first byte at `column` of the first row (see
// SegWriteFromRows). One presentation count and one pace account for the block; bytes past the end
// are ignored.
void WriteDisplayMemoryFromRows(uint32_t offset, const uint8_t* source, uint32_t rowBytes, uint32_t sourceStride,
                                uint32_t column, uint32_t count);
// A program's read. Bytes past the end read as 0.
void ReadDisplayMemory(uint32_t offset, void* destination, uint32_t count);
// Fills without pace or presentation count (the video BIOS clearing memory at a mode set; tests).
void FillDisplayMemory(uint32_t offset, uint32_t count, uint8_t value);
// The length of one scan line of the current mode, for the presentation count.
void SetDisplayScanLineBytes(uint32_t bytes);
// Where the shown frame begins. The caller keeps the frame inside display memory; an offset past the
// end is taken as 0.
void SetDisplayStart(uint32_t offset);
uint32_t DisplayStart();

// --- Front end and tests --------------------------------------------------------------------------

// Read-only view of the whole memory (DisplayMemorySize bytes).
const uint8_t* DisplayMemoryView();

uint64_t PresentationsStarted();

// The host's monotonic clock, in nanoseconds: what the pace (and the front ends' pump) measure by.
int64_t MonotonicNanoseconds();

// Every wait of the emulated PC (the pace, key waits, a held machine) sleeps here. In a web page the
// sleep hands the thread to the browser for the time, so that the page stays responsive; 0 only lets
// the browser's waiting work run.
void SleepNanoseconds(int64_t nanoseconds);
// Sets the pace; 0 (or less) is unlimited.
void SetDisplayPace(double bytesPerSecond);
double DisplayPace();
// Nanoseconds slept by the pace since the last reset.
int64_t PaceSleptNanoseconds();

// The pace's arithmetic, free of clocks: a token bucket holding up to PaceBurstSeconds of bytes.
struct PaceSchedule {
    double bytesPerSecond = 0;
    int64_t lastNanoseconds = 0;  // monotonic time of the last write
    double credit = 0;            // bytes that may still pass at once; negative: the debt
    bool started = false;
};
// Accounts a write of `bytes` at monotonic time `nowNanoseconds`; returns how long the writer must
// sleep (0 when the credit covers it or the debt is below the minimum sleep).
int64_t PaceDelay(PaceSchedule& schedule, int64_t nowNanoseconds, uint64_t bytes);

// Power-on state: cleared memory, display start 0, count 0, pace from platform::Settings().paceBytesPerSecond
// (0 when it is 0 or less, i.e. also when the front end has not decided yet).
void ResetDisplayMemory();

}  // namespace pc
