// DOS services (see dos.h): the idle call and the multiplex functions that report Windows.
//
// Owns: the idle call count. Calls: the host settings, the machine.
#include "platform/pc/dos.h"

#include "platform/pc/machine.h"
#include "platform/settings.h"

namespace pc {
namespace {

constexpr uint16_t WindowsEnhancedModeCheck = 0x1600;

uint64_t idleCalls = 0;

void IdleService(Registers&) { ++idleCalls; }

// 1600h: AL the Windows major version and AH its minor version (0) in enhanced mode; without
// Windows nothing answers and AX comes back as 1600h, AL = 00h. Nothing answers 4680h either (AX
// unchanged): no Windows runs in real or standard mode. Other functions: no multiplex handler.
void MultiplexService(Registers& regs) {
    const uint8_t version = platform::Settings().windowsVersion;
    if (regs.ax == WindowsEnhancedModeCheck && version != 0) {
        regs.al = version;
        regs.ah = 0;
    }
}

}  // namespace

uint64_t DosIdleCalls() { return idleCalls; }

void ResetDos() {
    idleCalls = 0;
    SetInterruptHandler(0x28, IdleService);
    SetInterruptHandler(0x2F, MultiplexService);
}

}  // namespace pc
