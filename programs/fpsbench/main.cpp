// fpsbench: the presentation benchmark. See fpsbench.h.
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "programs/fpsbench/fpsbench.h"

int main(int argc, char** argv) {
    platform::NameControls("right button: measure");
    platform::Start(argc, argv);
    FpsBenchProgram();
    rtl::Halt(0);
}
