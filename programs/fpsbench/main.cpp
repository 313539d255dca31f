// fpsbench: the presentation benchmark. See fpsbench.h.
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "programs/fpsbench/fpsbench.h"

namespace {

// The sample rate is what RateLine gives for 5634 frames: divided by ten seconds that is 563.40,
// padded to ten characters, hence the four leading blanks.
constexpr const char* Description = R"(The presentation benchmark: two test pages of a 1024 x 1024 virtual screen, then page 0
presented for 182 BIOS ticks (about ten seconds) and the rate printed ("    563.40 frames per second").

Arguments:
  (none)   the banked presentation through the 64 KB window
  ANY      any argument: the linear frame buffer

Controls: with a mouse the pointer pans the view, the left button held shows page 1, the right button
starts the measurement. Without a mouse driver it measures at once.)";

}  // namespace

int main(int argc, char** argv) {
    platform::DescribeProgram(Description);
    platform::NameControls("right button: measure");
    platform::Start(argc, argv);
    // Only the number of arguments matters here: the program tests rtl::ParamCount() < 1 when it
    // installs the virtual screen.
    FpsBenchProgram();
    rtl::Halt(0);
}
