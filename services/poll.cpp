// The poll hook and the pause point. See poll.h.
#include "services/poll.h"

#include "core/keyboard.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/memory.h"

// Runs one poll and, when left Shift is down right after it, stays in a loop of further polls, so
// the chained procedures keep working during the pause.
PollProcedure PollHook = DefaultPoll;

namespace {

constexpr uint16_t MainEnterKey = 0x1C0D;

void DrawPauseMarker(uint16_t pattern, uint16_t colour) {
    graph::SetFillStyle(pattern, colour);
    graph::Bar(static_cast<int16_t>(graph::GetMaxX() - 98), 3, static_cast<int16_t>(graph::GetMaxX() - 10), 6);
}

}  // namespace

void PausePoint() {
    PollHook();
    if ((pc::MemW(pc::bios::Segment, pc::bios::KeyboardFlags1) & pc::bios::flags1::LeftShift) == 0) return;
    DrawPauseMarker(graph::InterleaveFill, static_cast<uint16_t>(graph::GetMaxColor() - 2));
    do {
        PollHook();
    } while (LastKey != MainEnterKey);
    // Cleared so that the caller does not take the Enter that ended the pause as input.
    LastKey = 0;
    DrawPauseMarker(graph::EmptyFill, 0);
}
