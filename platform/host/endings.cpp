// The ends the host asks for. See endings.h.
#include "platform/host/endings.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/settings.h"

namespace host {

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
// Input reads further apart than this are a program busy with other work, not one waiting.
constexpr int64_t LongestReadGap = NanosecondsPerSecond;

volatile std::sig_atomic_t signalNoted = 0;  // the signal's number, 0 for none

bool asked = false;       // a request is pending or was taken
bool acted = false;       // the program was told (Halt called, or the wait answered)
int askedExitCode = 0;

// The idle watch.
bool watching = false;
int64_t waitingSince = 0, lastReadAt = 0;
uint64_t readsSeen = 0;

struct SignalName {
    int number;
    const char* name;
    const char* meaning;
};

constexpr SignalName Signals[] = {
    {SIGINT, "SIGINT", "interrupt, Ctrl+C"}, {SIGTERM, "SIGTERM", "terminate"}, {SIGHUP, "SIGHUP", "hang-up"}};

const SignalName& NameOf(int number) {
    for (const SignalName& s : Signals)
        if (s.number == number) return s;
    return Signals[0];
}

// A second signal before the program took the first: it is stuck where no pump runs, so the process
// ends now, with the shell's code (only async-signal-safe calls here).
void NoteSignal(int number) {
    if (signalNoted != 0) {
        constexpr char Line[] = "tandrel: a second signal: the program ends at once\n";
        (void)!::write(STDERR_FILENO, Line, sizeof Line - 1);
        ::_exit(128 + number);
    }
    signalNoted = number;
}

void Ask(int exitCode, const std::string& notice) {
    if (asked) return;
    asked = true;
    askedExitCode = exitCode;
    rtl::NoteEndAsked(notice);
}

void TakeSignal() {
    const int number = signalNoted;
    if (number == 0 || asked) return;
    const SignalName& s = NameOf(number);
    const int code = 128 + number;
    std::fprintf(stderr, "tandrel: %s (%s): the program ends through its exit procedures, exit code %d\n", s.name,
                 s.meaning, code);
    std::fflush(stderr);
    Ask(code, std::string("Tandrel: ") + s.name + " signal received...");
}

void EndForIdle() {
    const bool onErrorScreen = rtl::Ending();
    const char* what = onErrorScreen ? "the error screen's answer (Ctrl + right Shift)" : "a key or the mouse";
    const unsigned seconds = platform::Settings().idleSeconds;
    std::fprintf(stderr,
                 "tandrel: headless and out of input, the program waited %u s for %s; it ends%s "
                 "(TANDREL_SCRIPT gives it input, TANDREL_IDLE sets the wait)\n",
                 seconds, what, onErrorScreen ? " with its error's exit code" : " with exit code 254");
    std::fflush(stderr);
    Ask(IdleExitCode, "Tandrel: headless and out of input, waited " + std::to_string(seconds) + " s for " + what + "...");
}

}  // namespace

void InstallSignalHandlers() {
    for (const SignalName& s : Signals) {
        struct sigaction action {};
        action.sa_handler = NoteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(s.number, &action, nullptr);
    }
}

void AskToEndForWindow() { Ask(0, ""); }

void TakeEndRequests() {
    TakeSignal();
    if (!asked || acted) return;
    acted = true;
    if (rtl::Ending()) return;  // the exit procedures go on with their code; their wait is answered
    rtl::Halt(askedExitCode);
}

void WatchIdle(bool inputRanOut) {
    const uint32_t limit = platform::Settings().idleSeconds;
    if (!inputRanOut || limit == 0 || asked) return;
    const uint64_t reads = pc::InputReads();
    const int64_t now = pc::MonotonicNanoseconds();
    if (!watching) {
        watching = true;
        readsSeen = reads;
        waitingSince = lastReadAt = now;
        return;
    }
    if (reads == readsSeen) {
        if (now - lastReadAt > LongestReadGap) waitingSince = now;  // busy elsewhere: not waiting
        return;
    }
    readsSeen = reads;
    if (now - lastReadAt > LongestReadGap) waitingSince = now;
    lastReadAt = now;
    if (now - waitingSince >= int64_t(limit) * NanosecondsPerSecond) EndForIdle();
}

void ResetEndRequests() {
    asked = acted = watching = false;
    askedExitCode = 0;
    signalNoted = 0;
}

}  // namespace host
