// The platform's start-up and the end-of-program finalizer. See platform.h.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graph/graph.h"
#include "platform/host/frontend.h"
#include "platform/host/png.h"
#include "platform/host/pump.h"
#include "platform/host/script.h"
#include "platform/pc/machine.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/runtime.h"

namespace platform {

namespace {

constexpr int StartFailureExitCode = 255;
constexpr int RequestedOutputFailedExitCode = 1;

const host::FrontEnd* frontEnd = nullptr;
std::string programControls;

[[noreturn]] void RefuseToStart(const std::string& message) {
    std::fprintf(stderr, "tandrel: %s\n", message.c_str());
    std::fflush(stderr);
    rtl::Halt(StartFailureExitCode);
}

std::string ProgramName(int argc, char** argv) {
    if (argc < 1 || argv[0] == nullptr) return "tandrel";
    const std::string path = argv[0];
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens the chosen front end; a window that cannot open gives way to the headless one.
const host::FrontEnd& OpenFrontEnd(FrontEndKind kind, const std::string& programName) {
    const host::FrontEnd* window = host::WindowFrontEnd();
    if (kind == FrontEndKind::Window) {
        std::string error = "this build has no SDL2 window";
        if (window && window->start(programName, error)) return *window;
        std::fprintf(stderr, "tandrel: no window (%s): running headless\n", error.c_str());
    }
    const host::FrontEnd& headless = host::HeadlessFrontEnd();
    std::string unused;
    headless.start(programName, unused);
    return headless;
}

// After the exit chain: the end-of-program picture, then the front end goes. A picture the settings
// or the script asked for that could not be written fails a program that would have ended well, so
// that whoever runs it unattended learns of it.
void EndOfProgram() {
    const std::string& path = Settings().screenshotAtExit;
    std::string error;
    bool outputFailed = host::ScriptScreenshotFailed();
    if (!path.empty() && !host::WriteDisplayPng(path, error)) {
        std::fprintf(stderr, "tandrel: end-of-program picture not written: %s\n", error.c_str());
        outputFailed = true;
    }
    if (outputFailed && rtl::ExitCode == 0) rtl::ExitCode = RequestedOutputFailedExitCode;
    host::RemovePump();
    if (frontEnd) frontEnd->shutdown();
    frontEnd = nullptr;
}

}  // namespace

FrontEndKind ChooseFrontEnd(DisplayChoice choice, bool windowBuiltIn, bool hostHasDisplay) {
    switch (choice) {
        case DisplayChoice::Window: return FrontEndKind::Window;
        case DisplayChoice::Headless: return FrontEndKind::Headless;
        case DisplayChoice::Automatic: break;
    }
    return windowBuiltIn && hostHasDisplay ? FrontEndKind::Window : FrontEndKind::Headless;
}

bool HostHasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // a web page always has its canvas
#endif
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

int ResolveMousePresent(int setting, bool hostInput, bool scriptGiven) {
    if (setting == 0 || setting == 1) return setting;
    return hostInput || scriptGiven ? 1 : 0;
}

double ResolvePace(double setting, double frontEndDefault) { return setting >= 0 ? setting : frontEndDefault; }

void NameControls(const std::string& controls) {
    programControls = controls;
    if (frontEnd && frontEnd->nameControls) frontEnd->nameControls(controls);
}

bool ShownInWindow() { return frontEnd != nullptr && frontEnd == host::WindowFrontEnd(); }

void Start(int argc, char** argv) {
    std::string error;
    if (!ReadHostSettings(error)) RefuseToStart(error);
    HostSettings& settings = Settings();
    rtl::StartRunTime(argc, argv);

    const bool scriptGiven = !settings.inputScript.empty();
    if (!scriptGiven)
        host::ClearScript();
    else if (!host::LoadScript(settings.inputScript, error))
        RefuseToStart(error);

    if (frontEnd) frontEnd->shutdown();  // a second start (tests) replaces the first
    const FrontEndKind kind = ChooseFrontEnd(settings.display, host::WindowFrontEnd() != nullptr, HostHasDisplay());
    frontEnd = &OpenFrontEnd(kind, ProgramName(argc, argv));
    if (!programControls.empty() && frontEnd->nameControls) frontEnd->nameControls(programControls);
    settings.mousePresent = ResolveMousePresent(settings.mousePresent, frontEnd->hostInput, scriptGiven);
    settings.paceBytesPerSecond = ResolvePace(settings.paceBytesPerSecond, frontEnd->defaultPaceBytesPerSecond);

    pc::Reset();
    host::InstallPump(*frontEnd);
    graph::StartGraphUnit();
    rtl::SetFinalizer(EndOfProgram);
}

}  // namespace platform
