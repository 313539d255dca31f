// The browser's names of the keys (KeyboardEvent.code: "KeyA", "ShiftRight", "Numpad7") as host keys:
// the USB HID usage of the key's position, the numbering the key table is made in. So a key of the
// page reaches the keyboard BIOS through the same table as a key of the window, whatever the user's
// layout.
//
// Owns: the constant table of the names. Calls: nothing.
#pragma once

#include <string_view>

#include "platform/host/keymap.h"

namespace host {

// The host key a KeyboardEvent.code names; 0 for a name the PC keyboard has no key for.
HostKey HostKeyFromCode(std::string_view code);

}  // namespace host
