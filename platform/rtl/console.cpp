// Console output in code page 866, converted to UTF-8. See console.h.
//
// Owns the capture switch and the captured text. Calls the code page module and the C library's
// standard output.
#include "platform/rtl/console.h"

#include <cstdio>

#include "platform/rtl/codepage.h"

namespace rtl {

namespace {

bool capturing = false;
std::string captured;

void Emit(const std::string& utf8) {
    if (capturing) {
        captured += utf8;
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void Write(const std::string& text) { Emit(Cp866ToUtf8(text)); }

void WriteLn(const std::string& text) { Emit(Cp866ToUtf8(text) + '\n'); }

void FlushConsole() { std::fflush(stdout); }

void CaptureConsole(bool on) {
    capturing = on;
    captured.clear();
}

std::string CapturedConsole() {
    std::string text;
    text.swap(captured);
    return text;
}

}  // namespace rtl
