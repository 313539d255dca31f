// The run-time library's end of a program: the exit procedure chain, Halt and run-time errors.
//
// As in the DOS run-times the framework was written for, the chain is one procedure variable,
// `ExitProc`. A module that wants to run at the end stores the current value and installs its own;
// its procedure puts the stored value back before it returns, and the run-time calls whatever
// `ExitProc` holds then, until it is empty. `ExitCode` and `ErrorAddr` tell the procedures how the
// program ends: ErrorAddr is 0 unless a run-time error ended it.
//
// After the chain, a run-time error gets the run-time's own console line
// "Runtime error N at $XXXXXXXX", then the process ends with ExitCode.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

// A procedure of the exit chain.
using ExitProcedure = void (*)();

// The newest exit procedure. One that installs itself keeps the value it found and sets ExitProc back
// to it when it runs, so that the chain goes on.
extern ExitProcedure ExitProc;
extern int ExitCode;        // 0..255
extern uint32_t ErrorAddr;  // address at which a run-time error was raised, 0 otherwise

// Ends the program with `code`: runs the exit chain, then ends the process.
[[noreturn]] void Halt(int code = 0);
// Whether the program is ending: Halt has begun (the exit procedures run, or what follows them).
bool Ending();

// An end the host asked for (the window closed, a signal, a headless run out of input; see
// host/endings): from then on a wait of the exit procedures counts as answered. `notice` is a line for
// the log about why ("Tandrel: SIGTERM signal received..."), empty when the end itself says enough.
void NoteEndAsked(const std::string& notice);
bool EndAsked();
const std::string& EndNotice();

// Raises run-time error `code` at the caller's address and ends the program through Halt.
[[noreturn]] void RunError(int code);
// The same with an explicit error address (for errors raised on behalf of a caller). The error
// address is never 0, which would read as "no run-time error": 0 becomes 1.
[[noreturn]] void RunErrorAt(int code, uint32_t address);

// A code address as an error address, truncated to 32 bits. A service that raises errors for its
// caller passes ErrorAddressOf(__builtin_return_address(0)) to RunErrorAt.
uint32_t ErrorAddressOf(const void* codeAddress);

// The standard codes the platform raises.
namespace error {
// DOS and I/O errors (2 to 152), then the faults of the processor and of the run-time (200 to 216).
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int FileAccessDenied = 5;
constexpr int InvalidFileHandle = 6;
constexpr int InvalidFileAccessCode = 12;
constexpr int InvalidDrive = 15;
constexpr int DiskReadError = 100;
constexpr int DiskWriteError = 101;
constexpr int FileNotAssigned = 102;
constexpr int FileNotOpen = 103;
constexpr int FileNotOpenForInput = 104;
constexpr int FileNotOpenForOutput = 105;
constexpr int InvalidNumericFormat = 106;
constexpr int DiskIsWriteProtected = 150;
constexpr int DriveNotReady = 152;
constexpr int DivisionByZero = 200;
constexpr int RangeCheck = 201;
constexpr int StackOverflow = 202;
constexpr int HeapOverflow = 203;
constexpr int InvalidPointer = 204;
constexpr int FloatingPointOverflow = 205;
constexpr int FloatingPointUnderflow = 206;
constexpr int InvalidFloatingPointOperation = 207;
constexpr int ArithmeticOverflow = 215;
constexpr int GeneralProtectionFault = 216;
// The linear frame buffer set-up of the virtual screen driver.
constexpr int PhysicalMappingFailed = 124;
constexpr int DescriptorAllocationFailed = 125;
constexpr int DescriptorBaseFailed = 126;
}  // namespace error

// --- For the platform and for tests ---------------------------------------------------------------

// What ends the process after the chain has run. The default flushes the console and calls
// std::exit; tests install one that throws ProgramEnded, so that a whole program can run in-process.
using ProcessEnd = void (*)(int exitCode);
void SetProcessEnd(ProcessEnd end);

// What the tests' process end throws: the exit code and the error address of the end.
struct ProgramEnded {
    int exitCode;        // ExitCode at the end
    uint32_t errorAddr;  // ErrorAddr at the end
};

// Throws ProgramEnded: the process end that tests install.
[[noreturn]] void ThrowProgramEnded(int exitCode);

// Runs after the exit chain and the run-time error line, before the process ends: the host front end
// writes its end-of-program picture here.
using Finalizer = void (*)();
void SetFinalizer(Finalizer finalizer);

// Back to the start-of-program state: empty chain, ExitCode 0, ErrorAddr 0.
void ResetExit();

}  // namespace rtl
