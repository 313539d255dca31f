// The end of a program: the exit procedure chain, Halt and run-time errors. See exit.h.
//
// Owns ExitProc, ExitCode, ErrorAddr, the process end and the finalizer. Calls the console (for the
// run-time error line and the last flush) and std::exit.
#include "platform/rtl/exit.h"

#include <cstdlib>

#include "platform/rtl/console.h"

namespace rtl {

ExitProcedure ExitProc = nullptr;
int ExitCode = 0;
uint32_t ErrorAddr = 0;

namespace {

[[noreturn]] void DefaultProcessEnd(int exitCode) {
    FlushConsole();
    std::exit(exitCode);
}

ProcessEnd processEnd = DefaultProcessEnd;
Finalizer finalizer = nullptr;

// The steps after the chain happen once per program end, even when the finalizer halts again (a
// failing screenshot, say): that Halt goes straight on to the process end.
bool errorLineWritten = false;
bool finalizerCalled = false;
bool ending = false;
bool endAsked = false;
std::string endNotice;

// Takes the procedure out of ExitProc before calling it: one that re-installs the value it saved
// continues the chain, and one that halts does not come round again.
void RunExitChain() {
    while (ExitProc != nullptr) {
        const ExitProcedure procedure = ExitProc;
        ExitProc = nullptr;
        procedure();
    }
}

char HexDigit(uint32_t value) { return "0123456789ABCDEF"[value & 0xF]; }

std::string RunTimeErrorLine(int code, uint32_t address) {
    std::string line = "Runtime error " + std::to_string(code) + " at $";
    for (int shift = 28; shift >= 0; shift -= 4) line += HexDigit(address >> shift);
    return line;
}

}  // namespace

void Halt(int code) {
    ending = true;
    ExitCode = code & 0xFF;  // DOS keeps the low byte
    RunExitChain();
    if (ErrorAddr != 0 && !errorLineWritten) {
        errorLineWritten = true;
        WriteLn(RunTimeErrorLine(ExitCode, ErrorAddr));
    }
    if (finalizer != nullptr && !finalizerCalled) {
        finalizerCalled = true;
        finalizer();
    }
    processEnd(ExitCode);
    DefaultProcessEnd(ExitCode);  // a process end that returned: the program must still end
}

bool Ending() { return ending; }

void NoteEndAsked(const std::string& notice) {
    endAsked = true;
    endNotice = notice;
}
bool EndAsked() { return endAsked; }
const std::string& EndNotice() { return endNotice; }

uint32_t ErrorAddressOf(const void* codeAddress) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(codeAddress));
}

__attribute__((noinline)) void RunError(int code) {
    RunErrorAt(code, ErrorAddressOf(__builtin_return_address(0)));
}

void RunErrorAt(int code, uint32_t address) {
    ErrorAddr = address != 0 ? address : 1;
    Halt(code);
}

void SetProcessEnd(ProcessEnd end) { processEnd = end != nullptr ? end : DefaultProcessEnd; }

void ThrowProgramEnded(int exitCode) { throw ProgramEnded{exitCode, ErrorAddr}; }

void SetFinalizer(Finalizer f) { finalizer = f; }

void ResetExit() {
    ExitProc = nullptr;
    ExitCode = 0;
    ErrorAddr = 0;
    errorLineWritten = false;
    finalizerCalled = false;
    ending = false;
    endAsked = false;
    endNotice.clear();
}

}  // namespace rtl
