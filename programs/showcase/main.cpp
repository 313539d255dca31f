// showcase: the framework's demonstration. See showcase.h.
#include "framework/framework.h"
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "programs/showcase/showcase.h"

namespace {

// The 201 is PassesBetweenLines plus one: drawing a line sets LineCountdown to 200, the next 200
// passes only count it down, and the pass that finds 0 draws again.
constexpr const char* Description = R"(The framework's demonstration: the corners of a 2000 x 2000 virtual screen labelled, its
diagonals, a random line every 201 passes, the information and status panels.

Arguments:
  S        the trail animation
  S P      ... and the mouse paint trail (hold the left button)

Controls: right Shift scrolls right, left Shift left, right Alt back to the top; the mouse pushed
against an edge scrolls. Escape writes rr.bmp (the region 10,10 1400 x 1023) and ends; Ctrl + right
Shift ends at once (the user halt); the panel's exit button ends. A run-time error shows the error
screen: hold Ctrl + right Shift to go on.
Configuration: tandrel.ini, section [TandInfo] (FontName, GrDriverFPC, GrModeFPC, VirtualMaxX, ...).)";

}  // namespace

int main(int argc, char** argv) {
    platform::DescribeProgram(Description);
    // Must come before ShowcaseProgram, which draws at once without any InitGraph of its own.
    StartFramework(argc, argv);
    ShowcaseProgram();
    // Reached after Escape, with rr.bmp saved and CloseGraph already called.
    rtl::Halt(0);
}
