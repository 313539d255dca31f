// The input script's parser. A refused script leaves the events as they were and names a line the
// text has; an accepted one gives its events with ascending line numbers inside the text, and the
// same text always gives the same events or the same refusal.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/script.h"
#include "support/harness.h"

namespace {

using host::ScriptEvent;

// Lines as the parser counts them: one more than the line feeds (none for an empty text).
int LinesOf(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

bool SameEvents(const std::vector<ScriptEvent>& a, const std::vector<ScriptEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ScriptEvent& x, const ScriptEvent& y) {
        return x.command == y.command && x.line == y.line && x.key == y.key && x.dx == y.dx && x.dy == y.dy &&
               x.buttons == y.buttons && x.count == y.count && x.path == y.path;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScriptEvent sentinel;
    sentinel.line = -7;
    sentinel.path = "kept";
    std::vector<ScriptEvent> events{sentinel};
    std::string error;
    const bool accepted = host::ParseScript(text, events, error);

    std::vector<ScriptEvent> again;
    std::string errorAgain;
    fuzz::Require(host::ParseScript(text, again, errorAgain) == accepted && errorAgain == error,
                  "the same script is judged differently");
    if (!accepted) {
        fuzz::Require(events.size() == 1 && events[0].line == -7 && events[0].path == "kept",
                      "a refused script changed the events");
        fuzz::Require(error.rfind("line ", 0) == 0, "a refusal without its line: " + error);
        const int line = std::stoi(error.substr(5));
        fuzz::Require(line >= 1 && line <= LinesOf(text), "a refusal names a line the text lacks: " + error);
        return 0;
    }
    fuzz::Require(SameEvents(events, again), "the same script gives different events");
    int previous = 0;
    for (const ScriptEvent& event : events) {
        fuzz::Require(event.line > previous && event.line <= LinesOf(text), "event lines out of order or range");
        previous = event.line;
        if (event.command == host::ScriptCommand::ButtonDown || event.command == host::ScriptCommand::ButtonUp)
            fuzz::Require(event.buttons != 0 && event.buttons < 8, "a button event without a button");
        if (event.command == host::ScriptCommand::Screenshot) fuzz::Require(!event.path.empty(), "a picture without a name");
    }
    return 0;
}
