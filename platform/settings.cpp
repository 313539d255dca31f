// Host settings from the environment. See settings.h.
//
// Owns the settings in force. Calls getenv and the C library's number parsing.
//
// Each variable has a reader that takes its text and either stores the value or names what is
// accepted. An empty variable counts as not set. The environment is read into a copy that replaces
// the settings only when every value is good, so a refused value changes nothing.
#include "platform/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// A whole number in `lowest`..`highest`: decimal digits only, no sign, no blanks.
std::optional<uint64_t> WholeNumber(const std::string& text, uint64_t lowest, uint64_t highest) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
        if (value > highest) return std::nullopt;  // also keeps the sum from overflowing
    }
    if (value < lowest) return std::nullopt;
    return value;
}

// A decimal number of 0 or more ("250000", "2.5e5"). Only digits, point, exponent and sign get to
// strtod, which would also take blanks, hexadecimal, "inf" and "nan".
std::optional<double> NonNegativeNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// Each reader returns "" when the text is good (and stores it), else what the variable accepts.
using Reader = std::string (*)(const std::string& text, HostSettings& settings);

std::string ReadDisplay(const std::string& text, HostSettings& s) {
    if (text == "auto") s.display = DisplayChoice::Automatic;
    else if (text == "window") s.display = DisplayChoice::Window;
    else if (text == "headless") s.display = DisplayChoice::Headless;
    else return "is not a display (auto, window or headless)";
    return "";
}

std::string ReadHeap(const std::string& text, HostSettings& s) {
    const auto mebibytes = WholeNumber(text, 1, 2047);
    if (!mebibytes) return "is not a whole number of MiB (1 to 2047)";
    s.heapBytes = static_cast<uint32_t>(*mebibytes << 20);
    return "";
}

std::string ReadSeed(const std::string& text, HostSettings& s) {
    const auto seed = WholeNumber(text, 0, UINT32_MAX);
    if (!seed) return "is not a whole number (0 to 4294967295)";
    s.randomSeed = static_cast<uint32_t>(*seed);
    return "";
}

std::string ReadMouse(const std::string& text, HostSettings& s) {
    if (text != "1" && text != "0") return "is not 1 (a mouse driver is installed) or 0 (none)";
    s.mousePresent = text == "1" ? 1 : 0;
    return "";
}

std::string ReadWindows(const std::string& text, HostSettings& s) {
    if (text != "0" && text != "3" && text != "4") return "is not 0 (plain DOS), 3 or 4 (a Windows version)";
    s.windowsVersion = static_cast<uint8_t>(text[0] - '0');
    return "";
}

std::string ReadLinearFrameBuffer(const std::string& text, HostSettings& s) {
    if (text != "1" && text != "0") return "is not 1 (a linear frame buffer is offered) or 0 (banked only)";
    s.linearFrameBuffer = text == "1";
    return "";
}

std::string ReadScreenshot(const std::string& text, HostSettings& s) {
    s.screenshotAtExit = text;
    return "";
}

std::string ReadScript(const std::string& text, HostSettings& s) {
    s.inputScript = text;
    return "";
}

std::string ReadPace(const std::string& text, HostSettings& s) {
    const auto pace = NonNegativeNumber(text);
    if (!pace || (*pace > 0 && *pace < LowestPaceBytesPerSecond))
        return "is not a speed in bytes per second (0 for no pacing, or 100000 or more)";
    s.paceBytesPerSecond = *pace;
    return "";
}

std::string ReadAspect(const std::string& text, HostSettings& s) {
    if (text != "1" && text != "0") return "is not 1 (the modes of the time shown at 4:3) or 0 (square pixels)";
    s.aspectCorrection = text == "1";
    return "";
}

std::string ReadIdle(const std::string& text, HostSettings& s) {
    const auto seconds = WholeNumber(text, 0, 86400);
    if (!seconds) return "is not a whole number of seconds (0 to 86400; 0 waits for ever)";
    s.idleSeconds = static_cast<uint32_t>(*seconds);
    return "";
}

std::string ReadRecord(const std::string& text, HostSettings& s) {
    s.recordScript = text;
    return "";
}

std::string ReadRenderer(const std::string& text, HostSettings& s) {
    if (text == "software") s.renderer = RendererChoice::Software;
    else if (text == "gl") s.renderer = RendererChoice::Gl;
    else return "is not a renderer (gl, or software: no GL context)";
    return "";
}

struct Variable {
    const char* name;
    Reader read;
};

constexpr Variable Variables[] = {
    {"TANDREL_DISPLAY", ReadDisplay},       {"TANDREL_HEAP_MB", ReadHeap},
    {"TANDREL_SEED", ReadSeed},             {"TANDREL_MOUSE", ReadMouse},
    {"TANDREL_WINDOWS", ReadWindows},       {"TANDREL_LFB", ReadLinearFrameBuffer},
    {"TANDREL_SCREENSHOT", ReadScreenshot}, {"TANDREL_SCRIPT", ReadScript},
    {"TANDREL_PACE", ReadPace},             {"TANDREL_ASPECT", ReadAspect},
    {"TANDREL_IDLE", ReadIdle},             {"TANDREL_RECORD", ReadRecord},
    {"TANDREL_RENDERER", ReadRenderer},
};

}  // namespace

HostSettings& Settings() {
    static HostSettings settings;
    return settings;
}

bool ReadHostSettings(std::string& error) {
    HostSettings read;
    for (const Variable& variable : Variables) {
        const char* value = std::getenv(variable.name);
        if (value == nullptr || *value == '\0') continue;
        const std::string refusal = variable.read(value, read);
        if (!refusal.empty()) {
            error = std::string(variable.name) + ": '" + value + "' " + refusal;
            return false;
        }
    }
    Settings() = read;
    return true;
}

}  // namespace platform
