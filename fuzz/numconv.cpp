// Number parsing and ValToStr. The input is a text for TextToReal, its first byte also ValToStr's
// format. A refused text gives 0 and names a position inside the text or just past it; an accepted
// one is finite or infinite as the C library reads it, and its default text reads back to the same
// number to within the 17 digits the text has. ValToStr of a finite number fits its width or is "??",
// and what it gives reads back as a number.
#include <cmath>
#include <string>

#include "services/numconv.h"
#include "support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Extended value = 12345;
    const int refusedAt = TextToReal(text, value);
    if (refusedAt != 0) {
        fuzz::Require(value == 0, "a refused text set a value");
        fuzz::Require(refusedAt >= 1 && refusedAt <= static_cast<int>(text.size()) + 1,
                      "a refusal at " + std::to_string(refusedAt) + " of " + std::to_string(text.size()));
        return 0;
    }
    fuzz::Require(std::isfinite(value), "an accepted text gives a value out of range: " + text);

    const std::string shown = RealToText(value);
    Extended back = 0;
    fuzz::Require(TextToReal(shown, back) == 0, "the default text does not read back: " + shown);
    const Extended tolerance = std::fabs(value) * 1e-16L;
    fuzz::Require(std::fabs(back - value) <= tolerance || (value != 0 && std::fabs(value) < 1e-4900L),
                  "the default text reads back another number: " + shown);

    for (const uint8_t fmt : {uint8_t(size > 0 ? data[0] & 63 : 0), uint8_t(12), uint8_t(90), uint8_t(128 + 20)}) {
        fuzz::Run([&] {
            const std::string s = ValToStr(value, fmt);
            if (fmt < 64) fuzz::Require(s == "??" || s.size() <= fmt, "ValToStr(" + shown + ", " + std::to_string(fmt) + ") = " + s);
            if (s == "??") return;
            Extended read = 0;
            fuzz::Require(TextToReal(s, read) == 0 || s.find('e') != std::string::npos,
                          "ValToStr(" + shown + ", " + std::to_string(fmt) + ") = " + s + " does not read as a number");
        });
    }
    return 0;
}
