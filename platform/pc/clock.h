// The machine's clock: the BIOS tick count at 0040:006C and the CMOS real-time clock (ports 70h/71h).
//
// Both follow one clock source, by default the host's local time. The tick count is
// floor(seconds since local midnight * 1193182 / 65536), 0 again at midnight; it is not kept in
// memory but computed when a program reads those bytes, so every read sees the current time. The
// CMOS registers give the host's date and time in BCD; status register A shows the update in progress
// (bit 7) from CmosUpdateLeadNanoseconds before each change of the seconds until that change.
//
// Tests put the machine on a manual clock: a fixed date and time that moves only when told, plus an
// optional step added on every read of the tick count, so that a program loop waiting for ticks ends
// deterministically.
//
// Owns: the clock source, the manual clock, the midnight latch, the CMOS index. Calls: memory (to place
// the tick count and midnight flag in the BIOS data area), the input pump, the machine's port table.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint32_t PitHz = 1193182;            // the timer's input clock
constexpr uint32_t TickDivisor = 65536;        // the BIOS tick: PitHz / 65536, about 18.2 per second
constexpr uint32_t TicksPerDay = 0x1800B0;     // 1 573 040: the count returns to 0 after this
constexpr int64_t CmosUpdateLeadNanoseconds = 244'000;  // the chip raises update-in-progress this early

struct CalendarDate {
    int year = 2000;   // four digits
    int month = 1;     // 1..12
    int day = 1;       // 1..31
};

struct ClockTime {
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..59
    int64_t nanosecond = 0;  // 0..999 999 999
};

struct LocalDateTime {
    CalendarDate date;
    ClockTime time;
};

// A clock source: returns the current local date and time.
using HostClock = LocalDateTime (*)();

// Installs a clock source; nullptr goes back to the host's local time (and leaves the manual clock).
void SetHostClock(HostClock clock);

// The current date and time of the machine's clock source.
LocalDateTime CurrentDateTime();

// The host's local date and time (its time zone, as the C library converts it) at `utcNanoseconds`
// since 1970-01-01 00:00 UTC: the default clock source at the host's current time. The conversion of
// each UTC second is kept for the next read in the same second, so reading the clock often costs the
// host's clock and some arithmetic; the day, midnight and a change of the UTC offset take effect at
// the first read in their second, as they would converting every read.
LocalDateTime HostLocalTimeAt(int64_t utcNanoseconds);

// The BIOS tick count for the current time (what 0040:006C reads), without the input pump or the
// manual clock's read step. Always below TicksPerDay.
uint32_t CurrentTickCount();

// Ticks since midnight for a time of day: floor(seconds * PitHz / TickDivisor), exact, held at
// TicksPerDay - 1 in the last fraction of a second of the day (the BIOS count never reaches 1800B0h).
uint32_t TicksAtTime(const ClockTime& time);

// Day of the week for a date, 1 = Sunday .. 7 = Saturday (as CMOS register 6 counts).
int DayOfWeek(const CalendarDate& date);

// Nanoseconds since midnight for a time of day: what devices that follow the clock (the VGA's
// retrace, the CMOS update cycle) take their phase from.
int64_t NanosecondOfDay(const ClockTime& time);

// --- Manual clock, for tests ----------------------------------------------------------------------

// Switches to a manual clock standing at `date`, `time`. The read step is reset to 0.
void UseManualClock(const CalendarDate& date, const ClockTime& time);
// Moves the manual clock on (the date follows across midnight).
void AdvanceManualClock(int64_t nanoseconds);
// Adds `nanoseconds` to the manual clock on every program read of the tick count (0: off).
void SetManualClockReadStep(int64_t nanoseconds);
bool ManualClockInUse();

// --- For the memory module ------------------------------------------------------------------------

// Called once per program read that touches the tick count or midnight flag bytes: calls the input
// pump, applies the manual clock's read step, and writes the current count and midnight flag into the
// BIOS data area so that the read sees them.
void RefreshTickCountBytes();

// Puts the clock back into its power-on state (the clock source is kept) and installs the CMOS ports.
void ResetClock();

}  // namespace pc
