// The platform's start-up and the end-of-program finalizer. See platform.h.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graph/graph.h"
#include "platform/host/endings.h"
#include "platform/host/frontend.h"
#include "platform/host/help.h"
#include "platform/host/png.h"
#include "platform/host/pump.h"
#include "platform/host/record.h"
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
std::string programDescription;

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

// How a headless program gets its input, for the note that it runs headless.
constexpr const char* HeadlessInputHint =
    "running headless; input comes from an input script (TANDREL_SCRIPT=FILE), a display from $DISPLAY";

// Opens the chosen front end. A window asked for by TANDREL_DISPLAY=window that cannot open refuses
// to start; one chosen because the host seemed to have a display gives way to the headless front end,
// with a note. Without a display and a script, the note says how to give the program input.
const host::FrontEnd& OpenFrontEnd(FrontEndKind kind, const std::string& programName, bool scriptGiven) {
    const host::FrontEnd* window = host::WindowFrontEnd();
    if (kind == FrontEndKind::Window) {
        std::string error = "this build has no SDL2 window";
        if (window && !HostHasDisplay() && !std::getenv("SDL_VIDEODRIVER"))
            error = "no display ($DISPLAY and $WAYLAND_DISPLAY are not set)";
        else if (window && window->start(programName, error))
            return *window;
        if (Settings().display == DisplayChoice::Window)
            RefuseToStart("TANDREL_DISPLAY=window, but no window can open: " + error);
        std::fprintf(stderr, "tandrel: no window (%s): %s\n", error.c_str(), HeadlessInputHint);
    } else if (Settings().display == DisplayChoice::Automatic && !scriptGiven) {
        std::fprintf(stderr, "tandrel: no display ($DISPLAY and $WAYLAND_DISPLAY are not set): %s\n",
                     HeadlessInputHint);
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

// TANDREL_RECORD: the window's input as a script. A file that cannot be written refuses the start;
// headless there is no input to record, which a note says.
void StartRecordingIfAsked(const host::FrontEnd& chosen) {
    const std::string& path = Settings().recordScript;
    host::StopRecording();
    if (path.empty()) return;
    if (!chosen.hostInput) {
        std::fprintf(stderr, "tandrel: TANDREL_RECORD records the window's input; headless there is none to record\n");
        return;
    }
    std::string error;
    if (!host::StartRecording(path, error)) RefuseToStart(error);
}

// --help and --version: printed before anything runs; the program ends with 0.
void AnswerHelpAndVersion(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr) return;
    const std::string option = argv[1];
    std::string text;
    if (host::IsHelpOption(option)) text = host::HelpText(ProgramName(argc, argv), programDescription);
    else if (host::IsVersionOption(option)) text = host::VersionLine(ProgramName(argc, argv)) + "\n";
    else return;
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    std::exit(0);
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

void DescribeProgram(const std::string& description) { programDescription = description; }

void NameControls(const std::string& controls) {
    programControls = controls;
    if (frontEnd && frontEnd->nameControls) frontEnd->nameControls(controls);
}

bool ShownInWindow() { return frontEnd != nullptr && frontEnd == host::WindowFrontEnd(); }

void Start(int argc, char** argv) {
    AnswerHelpAndVersion(argc, argv);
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
    host::ResetEndRequests();
    host::InstallSignalHandlers();
    frontEnd = &OpenFrontEnd(kind, ProgramName(argc, argv), scriptGiven);
    if (!programControls.empty() && frontEnd->nameControls) frontEnd->nameControls(programControls);
    StartRecordingIfAsked(*frontEnd);
    settings.mousePresent = ResolveMousePresent(settings.mousePresent, frontEnd->hostInput, scriptGiven);
    settings.paceBytesPerSecond = ResolvePace(settings.paceBytesPerSecond, frontEnd->defaultPaceBytesPerSecond);

    pc::Reset();
    host::InstallPump(*frontEnd);
    graph::StartGraphUnit();
    rtl::SetFinalizer(EndOfProgram);
}

}  // namespace platform
