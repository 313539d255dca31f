// The log and the clock. See log.h.
#include "core/log.h"

#include <cstdio>

#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/pc/ports.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"

namespace {

constexpr uint32_t TicksPerHour = 65543;
constexpr uint32_t TicksPerMinute = 1092;
constexpr uint32_t TicksPerSecond = 18;

uint32_t BiosTicks() { return pc::MemL(pc::bios::Segment, pc::bios::TimerTicks); }

uint8_t ReadCmosRegister(uint8_t index) {
    // The two port accesses must not be split by an interrupt handler that uses the CMOS index; the
    // emulated machine has no such handler, so there is nothing to disable.
    pc::PortOut(pc::port::CmosIndex, index);
    return pc::PortIn(pc::port::CmosData);
}

// The two empty lines before a fatal console line, with the console's one line end like every line.
void WriteTwoEmptyConsoleLines() {
    rtl::WriteLn();
    rtl::WriteLn();
}

uint8_t FromBcd(uint8_t value) { return static_cast<uint8_t>((value >> 4) * 10 + (value & 0x0F)); }

// Opens the log for appending; a missing log is created. Any other failure is the log's own fatal
// report, exit code 255.
void OpenLog(rtl::TextFile& log) {
    const int code = rtl::Unchecked([&] {
        rtl::Assign(log, LogFileName);
        rtl::Append(log);
    });
    if (code == 0) return;
    if (code == rtl::error::FileNotFound) {
        rtl::Rewrite(log);  // a failure here is the run-time error of the create
        return;
    }
    graph::CloseGraph();
    WriteTwoEmptyConsoleLines();
    rtl::WriteLn("Error # " + std::to_string(code) + " at time open log file...");
    rtl::Halt(255);
}

}  // namespace

uint8_t ClockPart(uint8_t part) {
    switch (part) {
        case 0: return static_cast<uint8_t>(BiosTicks() % TicksPerHour % TicksPerMinute / TicksPerSecond);
        case 2: return static_cast<uint8_t>(BiosTicks() % TicksPerHour / TicksPerMinute);
        case 4: return static_cast<uint8_t>(BiosTicks() / TicksPerHour);
        default: {
            uint8_t value = ReadCmosRegister(part);
            if (value > 0x60) value = 0x60;
            return FromBcd(value);
        }
    }
}

std::string LogTimeStamp() {
    // Read one after another, in this order, as the format lists them.
    const int day = ClockPart(7), month = ClockPart(8);
    const int hour = ClockPart(4), minutes = ClockPart(2), seconds = ClockPart(0);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%2d.%2d %2d:%2d:%2d ", day, month, hour, minutes, seconds);
    return stamp;
}

void AddLog(const std::string& message) {
    const char kind = message.empty() ? '\0' : message[0];
    rtl::TextFile log;
    OpenLog(log);
    rtl::WriteLn(log, LogTimeStamp() + message);
    if (kind == '.') rtl::WriteLn(log);
    rtl::Close(log);
    if (kind == ':') return;

    graph::CloseGraph();
    WriteTwoEmptyConsoleLines();
    rtl::WriteLn("AddLog: " + message);
    if (rtl::ExitCode == 0) rtl::Halt(0);
}
