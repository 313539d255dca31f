// The run-time library's start of a program. See runtime.h.
#include "platform/rtl/runtime.h"

#include "platform/rtl/args.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "platform/rtl/heap.h"
#include "platform/rtl/random.h"
#include "platform/settings.h"

namespace rtl {

void StartRunTime(int argc, const char* const* argv) {
    SetArguments(argc, argv);
    ResetExit();
    ResetHeap(platform::Settings().heapBytes);
    RandSeed = platform::Settings().randomSeed;
    ResetFileState();
    CaptureConsole(false);
}

}  // namespace rtl
