// showcase: the framework's demonstration. See showcase.h.
#include "framework/framework.h"
#include "platform/rtl/exit.h"
#include "programs/showcase/showcase.h"

int main(int argc, char** argv) {
    StartFramework(argc, argv);
    ShowcaseProgram();
    rtl::Halt(0);
}
