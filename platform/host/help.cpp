// --help and --version. See help.h.
#include "platform/host/help.h"

#include "platform/rtl/codepage.h"
#include "platform/rtl/datafiles.h"
#include "platform/version.h"

namespace host {

namespace {

// The raw string prints as typed, so its spaces and line breaks are the layout the user sees, and
// the blank line at its end sets off the text of FilesPart. The numbers are typed by hand: 254
// repeats IdleExitCode in endings.h and 27000000 repeats WindowPaceBytesPerSecond in frontend.h,
// so a change there needs the same change here.
constexpr const char* SharedPart = R"(Settings (environment variables; a malformed value: a message and exit code 255):
  TANDREL_DISPLAY=auto|window|headless  the front end (auto: the window when there is a display)
  TANDREL_SCRIPT=FILE      input events that drive the keyboard and mouse (one per line: down KEY,
                           up KEY, type KEY, move DX DY, press/release left|right|middle,
                           wait N ticks, wait N frames, screenshot FILE)
  TANDREL_RECORD=FILE      the window's input written as such a script, to be replayed headless
  TANDREL_IDLE=SECONDS     headless and out of input, how long a wait for a key may last (5; 0: for
                           ever); then the program ends with exit code 254
  TANDREL_SEED=N           the random generator's seed (0)
  TANDREL_HEAP_MB=N        the heap, 1 to 2047 MiB (64)
  TANDREL_MOUSE=1|0        whether a mouse driver is installed
  TANDREL_SCREENSHOT=FILE  a PNG of the display at the program's end
  TANDREL_PACE=BYTES/S     display memory's speed (0: unpaced; the window: 27000000)
  TANDREL_ASPECT=1|0       the modes of non-square pixels at 4:3 (1) or square (0)
  TANDREL_LFB=1|0          whether the VESA modes offer a linear frame buffer (1)
  TANDREL_WINDOWS=0|3|4    claim to run in a DOS box under that Windows version (0: none)
  TANDREL_RENDERER=gl|software  how the window draws (gl; software: no GL context)

The window: a click captures the mouse, Ctrl+F10 lets it go; Alt+Enter full screen; Ctrl+F5 writes
tandrel-NNNN.png; closing it ends the program through its exit procedures.

)";

// Each code is 128 plus the signal's number, as TakeSignal in endings.cpp computes it: SIGINT is 2
// and gives 130, SIGTERM 15 gives 143, SIGHUP 1 gives 129.
constexpr const char* SignalsPart =
    "Signals: SIGINT, SIGTERM and SIGHUP end the program through its exit procedures (codes 130, 143, 129).\n";

// Where the files are, with the data folders this build looks in (host text, UTF-8).
std::string FilesPart() {
    return "Files: tandrel.ini, tandrel.log and the program's pictures are read and written in the current\n"
           "folder; the fonts are found there, beside the program, in " +
           rtl::Cp866ToUtf8(rtl::DataFolderFromPrograms()) + " from the program's\nfolder, or in " +
           rtl::Cp866ToUtf8(rtl::ConfiguredDataFolder()) + ".\n";
}

}  // namespace

// The whole argument must match, case included, so "--HELP" or "--help=x" is not taken as a
// request for help.
bool IsHelpOption(const std::string& argument) { return argument == "--help" || argument == "-h"; }
bool IsVersionOption(const std::string& argument) { return argument == "--version"; }

std::string HelpText(const std::string& programName, const std::string& programPart) {
    std::string text = VersionLine(programName) + "\nUsage: " + programName + " [ARGUMENTS]\n";
    // The empty test comes first because back() on an empty string is undefined. A newline is
    // added only when the part does not end in one.
    if (!programPart.empty()) text += "\n" + programPart + (programPart.back() == '\n' ? "" : "\n");
    return text + "\n" + SharedPart + FilesPart() + SignalsPart;
}

// The line carries no newline of its own; HelpText adds one after it.
std::string VersionLine(const std::string& programName) {
    return programName + " (Tandrel) " + platform::TandrelVersion;
}

}  // namespace host
