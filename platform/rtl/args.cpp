// The command-line arguments. See args.h.
//
// Owns the arguments (converted once, at SetArguments). Calls the code page module and the host's
// /proc/self/exe.
#include "platform/rtl/args.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/rtl/codepage.h"

namespace rtl {

namespace {

std::vector<std::string> arguments;  // ParamStr(1) .. ParamStr(ParamCount)
std::string givenName;                // argv[0], converted

// A host without /proc (a web page) names the program only in argv[0].
std::string ProgramPath() {
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? givenName : Utf8ToCp866(path.string());
}

}  // namespace

void SetArguments(int argc, const char* const* argv) {
    arguments.clear();
    givenName = argc > 0 && argv[0] ? Utf8ToCp866(argv[0]) : std::string();
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf8ToCp866(argv[i]));
}

int ParamCount() { return static_cast<int>(arguments.size()); }

std::string ParamStr(int i) {
    if (i == 0) return ProgramPath();
    if (i < 0 || i > ParamCount()) return "";
    return arguments[i - 1];
}

}  // namespace rtl
