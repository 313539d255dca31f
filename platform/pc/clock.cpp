// The machine's clock: the clock source (host local time, a test's function, or the manual clock),
// the BIOS tick count and midnight flag it puts into the BIOS data area, the CMOS real-time clock
// behind ports 70h/71h, and int 1Ah's time functions.
//
// Owns: the clock source, the manual clock, the last UTC second converted to local time, the last day
// the tick count was read on (for the midnight flag), the CMOS index register. Calls: memory (Poke),
// the input pump, the machine.
#include "platform/pc/clock.h"

#include <chrono>
#include <ctime>

#include "platform/pc/bios_data.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/pc/ports.h"

namespace pc {
namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr int64_t NanosecondsPerDay = 86'400 * NanosecondsPerSecond;

namespace cmos {
constexpr uint8_t Seconds = 0x00, Minutes = 0x02, Hours = 0x04, Weekday = 0x06, DayOfMonth = 0x07;
constexpr uint8_t Month = 0x08, Year = 0x09, StatusA = 0x0A, StatusB = 0x0B;
constexpr uint8_t StatusD = 0x0D, Century = 0x32;
constexpr uint8_t StatusAValue = 0x26;  // 32.768 kHz time base, 1024 Hz rate, no update in progress
constexpr uint8_t UpdateInProgress = 0x80;
constexpr uint8_t StatusBValue = 0x02;  // 24-hour clock, BCD
constexpr uint8_t StatusDValue = 0x80;  // battery good
}  // namespace cmos

HostClock clockSource = nullptr;

bool manual = false;
int64_t manualDay = 0;         // days since 1970-01-01
int64_t manualNanosecond = 0;  // since midnight of manualDay
int64_t manualReadStep = 0;

int64_t lastReadDay = 0;  // the day the tick count was last read on
uint8_t cmosIndex = 0;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(const CalendarDate& date) {
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t monthFromMarch = date.month + (date.month > 2 ? -3 : 9);
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

ClockTime TimeFromNanosecond(int64_t nanosecond) {
    const int64_t seconds = nanosecond / NanosecondsPerSecond;
    return {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60), nanosecond % NanosecondsPerSecond};
}

// The last UTC second converted to local time, and what it gave. A time zone changes its offset to
// UTC only on a whole second (its rules and the leap seconds are whole seconds), so every instant of
// one UTC second has the same local date, hour, minute and second: one conversion serves all the
// reads within it, and the first read of the next second converts again, so midnight and a change of
// the offset are seen exactly at their second. A program polling the tick count reads the clock tens
// of thousands of times a second; the conversion (the time zone rules) is its dearest part.
struct ConvertedSecond {
    bool valid = false;
    int64_t utcSecond = 0;
    LocalDateTime local;  // its nanosecond unused
};
ConvertedSecond lastConverted;

LocalDateTime HostLocalTime() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return HostLocalTimeAt(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

// The clock changes its seconds instantly here, so the update in progress ends with the change.
bool UpdateInProgressAt(const ClockTime& time) {
    return time.nanosecond >= NanosecondsPerSecond - CmosUpdateLeadNanoseconds;
}

uint8_t Bcd(int value) { return uint8_t(((value / 10 % 10) << 4) | (value % 10)); }

uint8_t CmosRegister(uint8_t index) {
    const LocalDateTime now = CurrentDateTime();
    switch (index) {
        case cmos::Seconds: return Bcd(now.time.second);
        case cmos::Minutes: return Bcd(now.time.minute);
        case cmos::Hours: return Bcd(now.time.hour);
        case cmos::Weekday: return Bcd(DayOfWeek(now.date));
        case cmos::DayOfMonth: return Bcd(now.date.day);
        case cmos::Month: return Bcd(now.date.month);
        case cmos::Year: return Bcd(now.date.year % 100);
        case cmos::Century: return Bcd(now.date.year / 100);
        case cmos::StatusA: return cmos::StatusAValue | (UpdateInProgressAt(now.time) ? cmos::UpdateInProgress : 0);
        case cmos::StatusB: return cmos::StatusBValue;
        case cmos::StatusD: return cmos::StatusDValue;
        default: return 0;  // alarms, status C and the CMOS RAM read as 0
    }
}

// Port 70h: the register index (bit 7 is the NMI mask, not part of the index).
void WriteCmosIndex(uint16_t, uint8_t value) { cmosIndex = value & 0x7F; }
uint8_t ReadCmosIndex(uint16_t) { return cmosIndex; }

// Port 71h: the clock follows the host, so writes to it change nothing.
uint8_t ReadCmosData(uint16_t) {
    PumpInput(PumpReason::Clock);
    return CmosRegister(cmosIndex);
}
void WriteCmosData(uint16_t, uint8_t) {}

// int 1Ah: 00h tick count (CX:DX, AL midnight flag, cleared), 02h time and 04h date in BCD.
void TimeOfDayService(Registers& regs) {
    switch (regs.ah) {
        case 0x00: {  // read the tick count
            RefreshTickCountBytes();
            const uint32_t ticks = PeekL(bios::Linear(bios::TimerTicks));
            regs.cx = uint16_t(ticks >> 16);
            regs.dx = uint16_t(ticks);
            regs.al = PeekB(bios::Linear(bios::MidnightFlag));
            PokeB(bios::Linear(bios::MidnightFlag), 0);
            break;
        }
        case 0x02: {  // read the real-time clock's time
            PumpInput(PumpReason::Clock);
            const LocalDateTime now = CurrentDateTime();
            regs.ch = Bcd(now.time.hour);
            regs.cl = Bcd(now.time.minute);
            regs.dh = Bcd(now.time.second);
            regs.dl = 0;
            regs.carry = false;
            break;
        }
        case 0x04: {  // read the real-time clock's date
            PumpInput(PumpReason::Clock);
            const LocalDateTime now = CurrentDateTime();
            regs.ch = Bcd(now.date.year / 100);
            regs.cl = Bcd(now.date.year % 100);
            regs.dh = Bcd(now.date.month);
            regs.dl = Bcd(now.date.day);
            regs.carry = false;
            break;
        }
        default: break;
    }
}

}  // namespace

void SetHostClock(HostClock clock) {
    clockSource = clock;
    manual = false;
}

LocalDateTime CurrentDateTime() {
    if (manual) return {CivilFromDays(manualDay), TimeFromNanosecond(manualNanosecond)};
    return clockSource != nullptr ? clockSource() : HostLocalTime();
}

// seconds * PitHz / TickDivisor in exact integers: the whole seconds' share first, then the
// remainder of that division together with the fraction of the second.
uint32_t TicksAtTime(const ClockTime& time) {
    const int64_t seconds = int64_t{time.hour} * 3600 + time.minute * 60 + time.second;
    const int64_t pitCycles = seconds * PitHz;
    const int64_t wholeTicks = pitCycles / TickDivisor;
    const int64_t remainder = (pitCycles % TickDivisor) * NanosecondsPerSecond + time.nanosecond * PitHz;
    const int64_t ticks = wholeTicks + remainder / (int64_t{TickDivisor} * NanosecondsPerSecond);
    return ticks < TicksPerDay ? uint32_t(ticks) : TicksPerDay - 1;
}

LocalDateTime HostLocalTimeAt(int64_t utcNanoseconds) {
    int64_t second = utcNanoseconds / NanosecondsPerSecond;
    int64_t nanosecond = utcNanoseconds % NanosecondsPerSecond;
    if (nanosecond < 0) {  // before 1970: the second is the one below
        nanosecond += NanosecondsPerSecond;
        --second;
    }
    if (!lastConverted.valid || lastConverted.utcSecond != second) {
        const std::time_t seconds = std::time_t(second);
        std::tm local{};
        localtime_r(&seconds, &local);
        // A leap second (tm_sec 60) is shown as the last moment of its minute.
        const int shownSecond = local.tm_sec > 59 ? 59 : local.tm_sec;
        lastConverted.local = {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                               {local.tm_hour, local.tm_min, shownSecond, 0}};
        lastConverted.utcSecond = second;
        lastConverted.valid = true;
    }
    LocalDateTime now = lastConverted.local;
    now.time.nanosecond = nanosecond;
    return now;
}

uint32_t CurrentTickCount() { return TicksAtTime(CurrentDateTime().time); }

int64_t NanosecondOfDay(const ClockTime& time) {
    return (int64_t{time.hour} * 3600 + time.minute * 60 + time.second) * NanosecondsPerSecond + time.nanosecond;
}

int DayOfWeek(const CalendarDate& date) {
    const int64_t days = DaysFromCivil(date);  // 1970-01-01 was a Thursday (5)
    return int(((days + 4) % 7 + 7) % 7) + 1;
}

void UseManualClock(const CalendarDate& date, const ClockTime& time) {
    manual = true;
    manualDay = DaysFromCivil(date);
    manualNanosecond = NanosecondOfDay(time);
    manualReadStep = 0;
    lastReadDay = manualDay;
}

void AdvanceManualClock(int64_t nanoseconds) {
    const int64_t total = manualNanosecond + nanoseconds;
    int64_t days = total / NanosecondsPerDay;
    int64_t rest = total % NanosecondsPerDay;
    if (rest < 0) {
        rest += NanosecondsPerDay;
        --days;
    }
    manualDay += days;
    manualNanosecond = rest;
}

void SetManualClockReadStep(int64_t nanoseconds) { manualReadStep = nanoseconds; }
bool ManualClockInUse() { return manual; }

// The midnight flag is set when a read finds a later day than the previous read, as the BIOS sets
// it when its count wraps; a program (or int 1Ah 00h) clears it.
void RefreshTickCountBytes() {
    PumpInput(PumpReason::Clock);
    if (manual && manualReadStep != 0) AdvanceManualClock(manualReadStep);
    const LocalDateTime now = CurrentDateTime();
    const int64_t day = DaysFromCivil(now.date);
    if (day > lastReadDay) PokeB(bios::Linear(bios::MidnightFlag), 1);
    lastReadDay = day;
    PokeL(bios::Linear(bios::TimerTicks), TicksAtTime(now.time));
}

void ResetClock() {
    cmosIndex = 0;
    lastReadDay = DaysFromCivil(CurrentDateTime().date);
    PokeL(bios::Linear(bios::TimerTicks), CurrentTickCount());
    PokeB(bios::Linear(bios::MidnightFlag), 0);
    SetPortHandlers(port::CmosIndex, ReadCmosIndex, WriteCmosIndex);
    SetPortHandlers(port::CmosData, ReadCmosData, WriteCmosData);
    SetInterruptHandler(0x1A, TimeOfDayService);
}

}  // namespace pc
