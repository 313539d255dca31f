// The screenshot hotkey's files. See screenshot.h.
#include "platform/host/screenshot.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "platform/host/host_files.h"
#include "platform/host/png.h"
#include "platform/rtl/host_io.h"

namespace host {

namespace {

constexpr std::string_view Prefix = "tandrel-", Suffix = ".png";
constexpr int ClaimAttempts = 1000;  // names taken by others meanwhile before giving up

// The number in a screenshot file name; 0 when the name is not one.
unsigned NumberOf(std::string_view name) {
    if (name.size() <= Prefix.size() + Suffix.size() || !name.starts_with(Prefix) || !name.ends_with(Suffix))
        return 0;
    const std::string_view digits = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    unsigned number = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return problem == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory == ".") return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Creates `path` if nothing has that name (a link there counts); 0, or the host's errno (EEXIST when
// the name is taken).
int ClaimName(const std::string& path) {
    int fd = -1;
    if (const int failure = rtl::HostCreateNew(path, 0644, fd)) return failure;
    rtl::HostClose(fd);  // nothing was written: a failing close loses nothing
    return 0;
}

}  // namespace

std::string ScreenshotFileName(unsigned number) {
    char name[32];
    std::snprintf(name, sizeof name, "tandrel-%04u.png", number);
    return name;
}

unsigned NextScreenshotNumber(const std::string& directory) {
    unsigned highest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory.empty() ? "." : directory, error))
        highest = std::max(highest, NumberOf(entry.path().filename().string()));
    return highest + 1;
}

bool WriteScreenshot(const std::string& directory, std::string& path, std::string& error) {
    unsigned number = NextScreenshotNumber(directory);
    for (int attempt = 0; attempt < ClaimAttempts; ++attempt, ++number) {
        path = JoinPath(directory, ScreenshotFileName(number));
        const int failure = ClaimName(path);
        if (failure == 0) {
            if (WriteDisplayPng(path, error)) return true;
            ::unlink(path.c_str());  // the empty file claimed above, ours alone
            return false;
        }
        if (failure != EEXIST) {
            error = FileFailure(path, failure);
            return false;
        }
    }
    error = "no free screenshot name in " + (directory.empty() ? std::string(".") : directory);
    return false;
}

}  // namespace host
