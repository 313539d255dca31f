// Input scripts. See script.h.
#include "platform/host/script.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include "platform/host/host_files.h"
#include "platform/host/keyboard_input.h"
#include "platform/host/mouse_input.h"
#include "platform/host/png.h"
#include "platform/pc/clock.h"
#include "platform/pc/input_pump.h"

namespace host {

namespace {

// --- The running script ---------------------------------------------------------------------------

std::vector<ScriptEvent> script;
// Index of the event to run next. It stays on a wait until the wait has passed, and equals
// script.size() once the script is finished.
size_t nextEvent = 0;
// Whether the wait at nextEvent has noted its waitStart. It is kept between calls of
// AdvanceScript, since a wait usually spans many of them.
bool waitStarted = false;
uint64_t waitStart = 0;  // tick count or pass count when the current wait began
// Stays set until the next RunScript, so one failed picture is remembered to the end of the
// script.
bool screenshotFailed = false;
// The end of the script is told once, when the program has run on about a second past it: a program
// that ends on the script's last events never hears of it.
constexpr uint64_t EndNoticeTicks = 18;
// endSeen says that endTick holds the tick at which the end was first noticed; endTold says that
// the notice has been printed.
bool endSeen = false, endTold = false;
uint64_t endTick = 0;

// --- Parsing --------------------------------------------------------------------------------------

std::string Upper(std::string_view text) {
    std::string upper(text);
    // The cast to unsigned char is needed: toupper is undefined for negative values, which a plain
    // char above 127 can be.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// 'text', in quotes, for messages; a long text is cut short.
std::string Quoted(std::string_view text) {
    constexpr size_t Longest = 40;
    const bool cut = text.size() > Longest;
    // A text of 50 characters shows its first 40, then "..." inside the closing quote.
    if (cut) text = text.substr(0, Longest);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += cut ? "...'" : "'";
    return quoted;
}

std::string_view Trim(std::string_view text) {
    // The carriage return counts as a blank so that lines ending in CR LF parse like those ending
    // in LF.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The line without its comment: from a '#' at the start or after a blank.
std::string_view WithoutComment(std::string_view line) {
    // A '#' inside a word is kept, so "screenshot shot#1.png" names the whole file, while "wait 5
    // ticks # pause" loses its end.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Splits off the first word; `rest` is what follows, trimmed.
std::string_view FirstWord(std::string_view text, std::string_view& rest) {
    // Expects text without leading blanks; one would give an empty first word. ParseScript and the
    // trimmed `rest` see to that.
    const size_t end = text.find_first_of(" \t");
    if (end == std::string_view::npos) {
        rest = {};
        return text;
    }
    rest = Trim(text.substr(end));
    return text.substr(0, end);
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    // from_chars does not take a leading '+', so it is removed here. Without the check below,
    // "+-5" would then be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;  // one sign at most
    }
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12x" fails, as does a number out of range for the type.
    // An unsigned type also refuses a minus sign.
    return problem == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseKey(std::string_view command, std::string_view argument, ScriptEvent& event, std::string& error) {
    if (argument.empty()) {
        error = Quoted(command) + " needs a key name";
        return false;
    }
    // The whole rest of the line is looked up as the name, not just its next word.
    const KeyEntry* key = FindKeyByName(argument);
    if (!key) {
        error = "unknown key " + Quoted(argument);
        return false;
    }
    event.key = key->hostKey;
    return true;
}

bool ParseMove(std::string_view argument, ScriptEvent& event, std::string& error) {
    std::string_view second;
    const std::string_view first = FirstWord(argument, second);
    // The 16-bit type sets the range: ParseNumber refuses "move 40000 0" because 40000 does not
    // fit.
    int16_t dx = 0, dy = 0;
    // `second` is all that follows the first number, so a blank inside it means a third word:
    // "move 3 -4 5" leaves "-4 5" and is refused.
    if (argument.empty() || second.empty() || second.find_first_of(" \t") != std::string_view::npos ||
        !ParseNumber(first, dx) || !ParseNumber(second, dy)) {
        error = "'move' needs two whole numbers of mickeys, -32768 to 32767: move DX DY";
        return false;
    }
    event.dx = dx;
    event.dy = dy;
    return true;
}

bool ParseButton(std::string_view command, std::string_view argument, ScriptEvent& event, std::string& error) {
    // The whole argument must be one button name in any case, so "press left right" is refused;
    // two buttons take two lines.
    const std::string name = Upper(argument);
    if (name == "LEFT") event.buttons = LeftButton;
    else if (name == "RIGHT") event.buttons = RightButton;
    else if (name == "MIDDLE") event.buttons = MiddleButton;
    else {
        error = Quoted(command) + " needs a button: left, right or middle";
        return false;
    }
    return true;
}

bool ParseWait(std::string_view argument, ScriptEvent& event, std::string& error) {
    std::string_view unit;
    const std::string_view count = FirstWord(argument, unit);
    const std::string unitName = Upper(unit);
    // Unsigned, so a negative count is refused. A count of 0 is accepted and passes at once.
    uint32_t n = 0;
    const bool ticks = unitName == "TICKS" || unitName == "TICK";
    const bool frames = unitName == "FRAMES" || unitName == "FRAME";
    // The unit has no default: "wait 5" leaves it empty and is refused.
    if (!ParseNumber(count, n) || (!ticks && !frames)) {
        error = "'wait' needs a whole number and a unit: wait N ticks, or wait N frames";
        return false;
    }
    event.command = ticks ? ScriptCommand::WaitTicks : ScriptCommand::WaitFrames;
    event.count = n;
    return true;
}

// Parses one line that is not blank. False with the problem in `error`.
bool ParseEvent(std::string_view text, ScriptEvent& event, std::string& error) {
    std::string_view argument;
    const std::string_view command = FirstWord(text, argument);
    const std::string name = Upper(command);
    // Tested before the key commands, or "all" would be looked up as the name of a key.
    if (name == "UP" && Upper(argument) == "ALL") {
        event.command = ScriptCommand::AllKeysUp;
        return true;
    }
    if (name == "DOWN" || name == "UP" || name == "TYPE" || name == "REPEAT") {
        event.command = name == "DOWN"  ? ScriptCommand::KeyDown
                        : name == "UP"  ? ScriptCommand::KeyUp
                        : name == "TYPE" ? ScriptCommand::TypeKey
                                         : ScriptCommand::KeyRepeat;
        // The command is already set if the key proves unknown; the half-filled event does no
        // harm, as ParseScript drops it on failure.
        return ParseKey(command, argument, event, error);
    }
    if (name == "MOVE") {
        event.command = ScriptCommand::Move;
        return ParseMove(argument, event, error);
    }
    if (name == "PRESS" || name == "RELEASE") {
        event.command = name == "PRESS" ? ScriptCommand::ButtonDown : ScriptCommand::ButtonUp;
        return ParseButton(command, argument, event, error);
    }
    if (name == "WAIT") return ParseWait(argument, event, error);
    if (name == "SCREENSHOT") {
        event.command = ScriptCommand::Screenshot;
        // The rest of the line is the path, with its case and inner blanks kept; a '#' after a
        // blank has already been cut off as a comment.
        event.path = std::string(argument);
        if (event.path.empty()) error = "'screenshot' needs a file name";
        return !event.path.empty();
    }
    error = "unknown command " + Quoted(command) + " (down, up, type, repeat, move, press, release, wait, screenshot)";
    return false;
}

// --- Running --------------------------------------------------------------------------------------

uint64_t WaitCounter(ScriptCommand command) {
    return command == ScriptCommand::WaitTicks ? pc::CurrentTickCount() : pc::PassCount();
}

// How far the counter of a wait has come since it started; the tick count restarts at midnight.
uint64_t WaitElapsed(ScriptCommand command, uint64_t now) {
    // With the start 10 ticks before midnight and the clock now at 5, this gives 5 + 10 = 15. The
    // pass count does not restart, so it takes the plain difference.
    if (command == ScriptCommand::WaitTicks && now < waitStart) return now + pc::TicksPerDay - waitStart;
    return now - waitStart;
}

// True when the wait has passed (the next event may run).
bool WaitPassed(const ScriptEvent& event) {
    const uint64_t now = WaitCounter(event.command);
    // The first look at a wait starts it. AdvanceScript reaches it right after running the event
    // before, so the wait counts from that event.
    if (!waitStarted) {
        waitStarted = true;
        waitStart = now;
    }
    // A wait seen late is not made up for: if 10 ticks are asked for and 12 have gone by, a
    // following wait still starts from the current count.
    if (WaitElapsed(event.command, now) < event.count) return false;
    waitStarted = false;
    return true;
}

void TakeScreenshot(const ScriptEvent& event) {
    std::string error;
    if (WriteDisplayPng(event.path, error)) return;
    // The script goes on after a failed picture; the failure is kept for ScriptScreenshotFailed to
    // report.
    screenshotFailed = true;
    std::fprintf(stderr, "tandrel: input script, line %d: screenshot not written: %s\n", event.line, error.c_str());
}

void Run(const ScriptEvent& event) {
    switch (event.command) {
        case ScriptCommand::KeyDown: PressHostKey(event.key); break;
        case ScriptCommand::KeyUp: ReleaseHostKey(event.key); break;
        case ScriptCommand::KeyRepeat: PressHostKey(event.key, true); break;
        case ScriptCommand::AllKeysUp: ReleaseAllHostKeys(); break;
        case ScriptCommand::TypeKey:
            // Both halves run in the same call, with no pass between them. A key that must be held
            // for some passes needs "down", a wait and "up".
            PressHostKey(event.key);
            ReleaseHostKey(event.key);
            break;
        case ScriptCommand::Move: MoveMouse(event.dx, event.dy); break;
        case ScriptCommand::ButtonDown: PressMouseButtons(event.buttons); break;
        case ScriptCommand::ButtonUp: ReleaseMouseButtons(event.buttons); break;
        case ScriptCommand::Screenshot: TakeScreenshot(event); break;
        case ScriptCommand::WaitTicks:
        // Nothing to do: AdvanceScript runs a wait only after WaitPassed has let it through.
        case ScriptCommand::WaitFrames: break;
    }
}

bool IsWait(const ScriptEvent& event) {
    return event.command == ScriptCommand::WaitTicks || event.command == ScriptCommand::WaitFrames;
}

uint64_t TicksSince(uint64_t start) {
    const uint64_t now = pc::CurrentTickCount();
    // Allows for the tick count's restart at midnight, as WaitElapsed does.
    return now < start ? now + pc::TicksPerDay - start : now - start;
}

void TellTheEndOnce() {
    if (endTold) return;
    // The first call only notes the time; AdvanceScript keeps calling after the end, and a later
    // call finds that enough ticks have gone by.
    if (!endSeen) {
        endSeen = true;
        endTick = pc::CurrentTickCount();
    }
    if (TicksSince(endTick) < EndNoticeTicks) return;
    endTold = true;
    std::fprintf(stderr, "tandrel: input script ended; the program goes on without input\n");
    std::fflush(stderr);
}

}  // namespace

// Goes through the text line by line, collecting events in a list of its own and stopping at the
// first bad line. Blank and comment lines give no event but are counted, so the numbers in
// messages match the file.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";  // editors may put one at the top
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
    std::vector<ScriptEvent> parsed;
    int lineNumber = 0;
    // Empty text makes one round and gives an empty script without an error. A newline at the very
    // end does not start another line.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const size_t end = text.find('\n');
        // On a last line without a newline `end` is npos, and substr then takes all that is left.
        const std::string_view line = Trim(WithoutComment(text.substr(0, end)));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty()) continue;
        ScriptEvent event;
        // Kept with the event so that a screenshot failing while the script runs can still name
        // its line.
        event.line = lineNumber;
        std::string problem;
        if (!ParseEvent(line, event, problem)) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        parsed.push_back(std::move(event));
    }
    // `events` is touched only here, so a script with an error leaves the caller's list as it was.
    events = std::move(parsed);
    return true;
}

// Reads and parses the whole input before RunScript is called, so a script that cannot be read or
// parsed leaves the current one running.
bool LoadScript(const std::string& path, std::string& error) {
    std::string text, why;
    if (!ReadWholeFile(path, text, why, LargestReadFile, rtl::ReadFrom::FileOrPipe)) {  // a pipe: driven live
        error = "input script " + why;
        return false;
    }
    std::vector<ScriptEvent> events;
    std::string problem;
    if (!ParseScript(text, events, problem)) {
        error = "input script " + path + ", " + problem;
        return false;
    }
    RunScript(std::move(events));
    return true;
}

void RunScript(std::vector<ScriptEvent> events) {
    script = std::move(events);
    // Position, wait and end notice all start afresh, or the new script's first wait could count
    // from the old one's start. waitStart and endTick need no reset, as they are set before they
    // are read.
    nextEvent = 0;
    waitStarted = false;
    screenshotFailed = endSeen = endTold = false;
}

// An empty script counts as finished but not as loaded, so no end notice is printed for it.
void ClearScript() { RunScript({}); }

void AdvanceScript() {
    // Runs events until a wait holds it back, all in one call. For "down", "wait 2 frames", "up"
    // first reached at pass 100, the key goes down and the wait starts there; the call at 101
    // returns at the wait, and the one at 102 passes it and releases the key.
    while (nextEvent < script.size()) {
        const ScriptEvent& event = script[nextEvent];
        if (IsWait(event) && !WaitPassed(event)) return;
        ++nextEvent;  // before running it: a screenshot or key may end the program
        Run(event);
    }
    // Reached only with no events left. The test keeps the notice from appearing when there was no
    // script at all.
    if (ScriptLoaded()) TellTheEndOnce();
}

bool ScriptLoaded() { return !script.empty(); }
// Also true when no script is loaded; the pump relies on this when it tells WatchIdle whether
// input can still come.
bool ScriptFinished() { return nextEvent >= script.size(); }
bool ScriptScreenshotFailed() { return screenshotFailed; }

// A held machine presents nothing, so a wait in frames cannot pass while it is held.
bool ScriptCanAdvanceWhilePaused() {
    // ScriptFinished must be tested first, as it keeps the index within the script. Other events,
    // waits in ticks among them, count as able to run during a pause.
    return !ScriptFinished() && script[nextEvent].command != ScriptCommand::WaitFrames;
}

}  // namespace host
