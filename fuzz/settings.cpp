// The host settings from the environment. The input gives the variables' texts, separated by zero
// bytes, in a fixed order. A refused environment leaves the settings in force as they were and names
// a variable whose text a model of the README's table refuses; an accepted one holds exactly the
// values the model reads.
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "support/harness.h"

namespace {

const char* const Names[] = {"TANDREL_DISPLAY", "TANDREL_HEAP_MB", "TANDREL_SEED",       "TANDREL_MOUSE",
                             "TANDREL_WINDOWS", "TANDREL_LFB",     "TANDREL_SCREENSHOT", "TANDREL_SCRIPT",
                             "TANDREL_PACE",    "TANDREL_ASPECT"};
constexpr size_t VariableCount = std::size(Names);

// Decimal digits only, within the range.
std::optional<uint64_t> Whole(const std::string& text, uint64_t lowest, uint64_t highest) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const size_t first = text.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : text.substr(first);
    if (digits.size() > 10) return std::nullopt;
    const uint64_t value = std::stoull(digits);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

// What the model makes of one variable's text; false when it refuses it.
bool Model(size_t variable, const std::string& text, platform::HostSettings& s) {
    switch (variable) {
        case 0:
            if (text == "auto") s.display = platform::DisplayChoice::Automatic;
            else if (text == "window") s.display = platform::DisplayChoice::Window;
            else if (text == "headless") s.display = platform::DisplayChoice::Headless;
            else return false;
            return true;
        case 1: {
            const auto mib = Whole(text, 1, 2047);
            if (mib) s.heapBytes = static_cast<uint32_t>(*mib << 20);
            return mib.has_value();
        }
        case 2: {
            const auto seed = Whole(text, 0, 0xFFFFFFFFu);
            if (seed) s.randomSeed = static_cast<uint32_t>(*seed);
            return seed.has_value();
        }
        case 3:
            if (text != "0" && text != "1") return false;
            s.mousePresent = text == "1";
            return true;
        case 4:
            if (text != "0" && text != "3" && text != "4") return false;
            s.windowsVersion = static_cast<uint8_t>(text[0] - '0');
            return true;
        case 5:
            if (text != "0" && text != "1") return false;
            s.linearFrameBuffer = text == "1";
            return true;
        case 6: s.screenshotAtExit = text; return true;
        case 7: s.inputScript = text; return true;
        case 9:
            if (text != "0" && text != "1") return false;
            s.aspectCorrection = text == "1";
            return true;
        default: {
            // Digits, a point and an exponent, at least zero and finite: strtod's own judgement of the
            // rest, but none of its blanks, hexadecimal, inf or nan.
            if (text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(text.c_str(), &end);
            if (errno != 0 || *end != '\0' || !(value >= 0) || value > 1.7e308) return false;
            if (value > 0 && value < platform::LowestPaceBytesPerSecond) return false;
            s.paceBytesPerSecond = value;
            return true;
        }
    }
}

bool Same(const platform::HostSettings& a, const platform::HostSettings& b) {
    return a.display == b.display && a.heapBytes == b.heapBytes && a.randomSeed == b.randomSeed &&
           a.mousePresent == b.mousePresent && a.windowsVersion == b.windowsVersion &&
           a.linearFrameBuffer == b.linearFrameBuffer && a.screenshotAtExit == b.screenshotAtExit &&
           a.inputScript == b.inputScript && a.paceBytesPerSecond == b.paceBytesPerSecond &&
           a.aspectCorrection == b.aspectCorrection;
}

// The process's environment becomes exactly these variables. Through an environment of its own rather
// than setenv, which keeps every value it was ever given and would grow without end over the runs.
void SetEnvironment(const std::vector<std::string>& texts) {
    static std::vector<std::string> entries;
    static std::vector<char*> environment;
    entries.clear();
    for (size_t v = 0; v < VariableCount; ++v) {
        if (!texts[v].empty()) entries.push_back(std::string(Names[v]) + "=" + texts[v]);
    }
    environment.clear();
    for (std::string& entry : entries) environment.push_back(entry.data());
    environment.push_back(nullptr);
    environ = environment.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> texts(VariableCount);
    size_t variable = 0;
    for (size_t i = 0; i < size && variable < VariableCount; ++i) {
        if (data[i] == 0) ++variable;
        else texts[variable] += static_cast<char>(data[i]);
    }
    SetEnvironment(texts);

    platform::HostSettings before;
    before.heapBytes = 12345;  // a value no environment gives, to see a refusal leave it
    before.inputScript = "before";
    platform::Settings() = before;

    platform::HostSettings expected;
    size_t refused = VariableCount;
    for (size_t v = 0; v < VariableCount && refused == VariableCount; ++v) {
        if (!texts[v].empty() && !Model(v, texts[v], expected)) refused = v;
    }

    std::string error;
    const bool accepted = platform::ReadHostSettings(error);
    if (refused < VariableCount) {
        fuzz::Require(!accepted, std::string(Names[refused]) + " '" + texts[refused] + "' was taken");
        fuzz::Require(Same(platform::Settings(), before), "a refused environment changed the settings");
        fuzz::Require(error.rfind(std::string(Names[refused]) + ": '", 0) == 0, "the refusal names another variable: " + error);
    } else {
        fuzz::Require(accepted, "a good environment was refused: " + error);
        fuzz::Require(Same(platform::Settings(), expected), "the settings differ from the texts");
    }
    return 0;
}
