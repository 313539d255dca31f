// Recording the window's input as an input script. See record.h.
#include "platform/host/record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/mouse_input.h"
#include "platform/pc/input_pump.h"

namespace host {

namespace {

// Null while nothing is recorded. The Record functions may be called then too, as Write drops
// their lines.
std::FILE* file = nullptr;
bool started = false;
// Pass count at the last line written, or at the start. The next "wait" is the difference from it.
uint64_t lastPass = 0;

// The wait since the last line, then the line.
void Write(const std::string& line) {
    if (!file) return;
    const uint64_t pass = pc::PassCount();
    // Must come before the subtraction below: with the start unmarked lastPass is still 0, and the
    // first wait would count every pass since the program began.
    if (!started) MarkRecordingStart();
    // Pieces of input in the same pass get no wait between them. With the last line at pass 120
    // and this one at 135, "wait 15 frames" goes first.
    if (pass > lastPass) std::fprintf(file, "wait %llu frames\n", static_cast<unsigned long long>(pass - lastPass));
    lastPass = pass;
    std::fprintf(file, "%s\n", line.c_str());
    std::fflush(file);
}

std::string KeyName(HostKey key) {
    // A key without an entry gives an empty name, and the callers then write nothing, since a
    // script could not name it.
    const KeyEntry* entry = FindKey(key);
    return entry ? entry->name : "";
}

void WriteButtons(const char* command, uint8_t buttons) {
    constexpr struct {
        uint8_t bit;
        const char* name;
    } Buttons[] = {{LeftButton, "left"}, {RightButton, "right"}, {MiddleButton, "middle"}};
    // One line for each set bit, in table order: 0x05 gives "left", then "middle".
    for (const auto& b : Buttons)
        if (buttons & b.bit) Write(std::string(command) + " " + b.name);
}

}  // namespace

bool StartRecording(const std::string& path, std::string& error) {
    StopRecording();
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "TANDREL_RECORD: " + path + ": " + std::strerror(errno);
        return false;
    }
    // Lets the next MarkRecordingStart set the origin again, even if one ran before this
    // recording.
    started = false;
    lastPass = 0;
    std::fprintf(file, "# The input of a window session, for TANDREL_SCRIPT (replay it with the same TANDREL_SEED).\n");
    std::fflush(file);
    return true;
}

void StopRecording() {
    if (file) std::fclose(file);
    file = nullptr;
}

bool Recording() { return file != nullptr; }

void MarkRecordingStart() {
    // The pump calls this each time it takes input, so calls after the first must leave lastPass
    // alone, or waits would be lost.
    if (started) return;
    started = true;
    lastPass = pc::PassCount();
}

void RecordKeyDown(HostKey key, bool repeat) {
    const std::string name = KeyName(key);
    if (!name.empty()) Write((repeat ? "repeat " : "down ") + name);
}

void RecordKeyUp(HostKey key) {
    const std::string name = KeyName(key);
    if (!name.empty()) Write("up " + name);
}

void RecordAllKeysUp() { Write("up all"); }

void RecordMotion(int dxMickeys, int dyMickeys) {
    if (dxMickeys != 0 || dyMickeys != 0) Write("move " + std::to_string(dxMickeys) + " " + std::to_string(dyMickeys));
}

void RecordButtons(uint8_t pressed, uint8_t released) {
    WriteButtons("press", pressed);
    WriteButtons("release", released);
}

void RecordScreenshot(const std::string& path) { Write("screenshot " + path); }

void RecordNote(const std::string& text) { Write("# " + text); }

}  // namespace host
