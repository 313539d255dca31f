// The I/O ports of the emulated PC, by name: where a device answers and where programs reach it.
// Header only; depends on nothing.
#pragma once

#include <cstdint>

namespace pc::port {

constexpr uint16_t KeyboardData = 0x60;      // keyboard commands (EDh: set the lights) and their data
constexpr uint16_t CmosIndex = 0x70;         // the CMOS register to read next
constexpr uint16_t CmosData = 0x71;
constexpr uint16_t Attribute = 0x3C0;        // attribute controller: index / value writes, index reads
constexpr uint16_t AttributeData = 0x3C1;    // reads the register the index names
constexpr uint16_t DacReadIndex = 0x3C7;
constexpr uint16_t DacWriteIndex = 0x3C8;
constexpr uint16_t DacData = 0x3C9;          // red, green, blue of 6 bits, the index advancing
constexpr uint16_t InputStatus = 0x3DA;      // retrace and blanking; reading it resets the attribute flip-flop

}  // namespace pc::port
