// The headless front end: no host input and nothing shown. Input comes only from an input script;
// the display is seen through PNG pictures (the end-of-program picture and the script's
// screenshots), which the platform's start-up and the script write with host/png.
//
// Owns: nothing. Calls: nothing.
#include "platform/host/frontend.h"

namespace host {

namespace {

bool StartHeadless(const std::string&, std::string&) { return true; }
void PumpHeadless(int64_t) {}
void ShutDownHeadless() {}
void NameNoControls(const std::string&) {}

constexpr FrontEnd Headless{"headless", false, 0.0, StartHeadless, PumpHeadless, ShutDownHeadless, NameNoControls};

}  // namespace

const FrontEnd& HeadlessFrontEnd() { return Headless; }

#if !defined(TANDREL_HAVE_SDL) && !defined(TANDREL_HAVE_WEB)
const FrontEnd* WindowFrontEnd() { return nullptr; }
#endif

}  // namespace host
