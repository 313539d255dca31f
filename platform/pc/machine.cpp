// The emulated PC's interrupt and port dispatch, its reset, and the call record for tests.
//
// Owns: the interrupt vector table (one handler per interrupt), the port table, the call record.
// Calls: every device's Reset.
#include "platform/pc/machine.h"

#include <array>

#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/dos.h"
#include "platform/pc/dpmi.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/memory.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/vga.h"
#include "platform/pc/video_bios.h"

namespace pc {
namespace {

struct PortHandlers {
    PortReader reader = nullptr;
    PortWriter writer = nullptr;
};

// A port nobody decodes reads as a floating bus.
constexpr uint8_t FloatingBus = 0xFF;

std::array<InterruptHandler, 256> interruptHandlers{};
std::array<PortHandlers, 0x10000> portHandlers{};

bool recording = false;
std::vector<InterruptCall> recordedCalls;

}  // namespace

void Intr(uint8_t number, Registers& regs) {
    const Registers in = regs;
    if (interruptHandlers[number] != nullptr) interruptHandlers[number](regs);
    if (recording) recordedCalls.push_back({number, in, regs});
}

uint8_t PortIn(uint16_t port) {
    const PortReader reader = portHandlers[port].reader;
    return reader != nullptr ? reader(port) : FloatingBus;
}

void PortOut(uint16_t port, uint8_t value) {
    const PortWriter writer = portHandlers[port].writer;
    if (writer != nullptr) writer(port, value);
}

void SetInterruptHandler(uint8_t number, InterruptHandler handler) { interruptHandlers[number] = handler; }

void SetPortHandlers(uint16_t port, PortReader reader, PortWriter writer) {
    portHandlers[port] = {reader, writer};
}

// Power-on: the tables are emptied, then each device installs itself. Memory comes first (the BIOS
// devices keep their state in it), display memory before the video BIOS (which sets the text mode),
// the video BIOS before the mouse driver (whose ranges follow the mode).
void Reset() {
    interruptHandlers.fill(nullptr);
    portHandlers.fill({});
    recording = false;
    recordedCalls.clear();

    ResetMemory();
    ResetDisplayMemory();
    ResetVga();
    ResetVideoBios();
    ResetClock();
    ResetKeyboardBios();
    ResetMouseDriver();
    ResetDpmi();
    ResetDos();
}

void RecordInterruptCalls(bool on) { recording = on; }
const std::vector<InterruptCall>& RecordedInterruptCalls() { return recordedCalls; }
void ClearRecordedInterruptCalls() { recordedCalls.clear(); }

}  // namespace pc
