// showcase's main program. See showcase.h.
#include "programs/showcase/showcase.h"

#include "core/keyboard.h"
#include "imagefile/bmp.h"
#include "platform/graph/graph.h"
#include "platform/rtl/random.h"
#include "services/poll.h"
#include "statuspanel/keystate.h"
#include "vscreen/view.h"

using namespace graph;

int16_t LineCountdown = 0;

namespace {

constexpr int16_t PassesBetweenLines = 200;
constexpr uint8_t EscapeCharacter = 27;
constexpr uint8_t RightShiftKey = 0, LeftShiftKey = 9, RightAltKey = 1;

int16_t RandomBelow(int16_t limit) { return static_cast<int16_t>(rtl::Random(static_cast<uint32_t>(limit))); }

void MaybeDrawRandomLine() {
    if (LineCountdown != 0) {
        --LineCountdown;
        return;
    }
    SetColor(static_cast<uint16_t>(rtl::Random(255)));
    // Arguments in the order they are written, so a seed always gives the same line.
    const int16_t x1 = RandomBelow(GetMaxX()), y1 = RandomBelow(GetMaxY());
    const int16_t x2 = RandomBelow(GetMaxX()), y2 = RandomBelow(GetMaxY());
    Line(x1, y1, x2, y2);
    LineCountdown = PassesBetweenLines;
}

}  // namespace

void DrawCornersAndDiagonals() {
    SetColor(255);
    SetTextStyle(DefaultFont, HorizDir, 4);
    const int16_t maxX = GetMaxX(), maxY = GetMaxY();
    const int16_t lowerLabels = static_cast<int16_t>(maxY - 80);  // clear of the information panel
    OutTextXY(0, 0, "Left Up");
    OutTextXY(static_cast<int16_t>(maxX - TextWidth("Right Down")), lowerLabels, "Right Down");
    OutTextXY(0, lowerLabels, "Left Down");
    OutTextXY(static_cast<int16_t>(maxX - TextWidth("Right Up")), 0, "Right Up");
    Line(0, 0, maxX, maxY);
    Line(0, maxY, maxX, 0);
}

void ShowcasePass() {
    MaybeDrawRandomLine();
    // Before the poll, so that the presentation of this pass shows the scroll.
    if (KeyHeld(RightShiftKey)) ScrollRight(1);
    if (KeyHeld(LeftShiftKey)) ScrollLeft(1);
    if (KeyHeld(RightAltKey)) ScrollUp(ViewY);
    PollHook();
}

void ShowcaseProgram() {
    DrawCornersAndDiagonals();
    do {
        ShowcasePass();
    } while ((LastKey & 0xFF) != EscapeCharacter);
    Save("rr.bmp", 10, 10, 1400, 1023);
    CloseGraph();
}
