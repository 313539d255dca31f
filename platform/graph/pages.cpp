// Graph: SetVisualPage, the page of display memory the adapter shows.
//
// Owns nothing. Calls the video BIOS's VESA display start (int 10h, 4F07h).
#include "platform/graph/graph_internal.h"
#include "platform/pc/machine.h"

namespace graph {

namespace {

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint16_t VesaDisplayStart = 0x4F07, VesaSuccess = 0x004F;

}  // namespace

// Page n starts at display line n * height, pixel 0; a line past the register's 16 bits cannot be
// asked for.
void SetVisualPage(uint16_t page) {
    if (!detail::RequireOpen()) return;
    const uint32_t firstLine = uint32_t{page} * VesaModeInfo().YResolution;
    pc::Registers regs;
    regs.ax = VesaDisplayStart;
    regs.bx = 0;  // BH 0, BL 0: set the display start
    regs.cx = 0;
    regs.dx = static_cast<uint16_t>(firstLine);
    if (firstLine <= 0xFFFF) pc::Intr(VideoInterrupt, regs);
    if (firstLine > 0xFFFF || regs.ax != VesaSuccess) detail::SetResult(grError);
}

}  // namespace graph
