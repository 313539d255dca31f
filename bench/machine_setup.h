// A headless emulated PC in a 256-colour mode for benchmarks, as the tests' fixture sets it up.
#pragma once

#include "platform/graph/graph.h"
#include "platform/pc/machine.h"
#include "platform/settings.h"

namespace bench {

inline void StartMachine(int16_t mode = graph::m640x480) {
    platform::Settings() = platform::HostSettings{};
    platform::Settings().display = platform::DisplayChoice::Headless;
    platform::Settings().paceBytesPerSecond = 0;
    pc::Reset();
    graph::StartGraphUnit();
    int16_t driver = graph::D8bit;
    graph::InitGraph(driver, mode, "");
}

}  // namespace bench
