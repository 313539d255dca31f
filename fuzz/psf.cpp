// The font converter's PSF reader, run as the build runs it: the font file in, the 256-glyph code page
// font out. A refused font ends the tool with exit code 1 and leaves the output file as it was; an
// accepted one writes exactly 256 * height bytes, the same every time.
#include <iostream>
#include <sstream>
#include <string>

#define main psf2fnt_main
#include "tools/psf2fnt.cpp"
#undef main

#include "support/harness.h"

namespace {

int RunTool(const char* height) {
    const char* arguments[] = {"psf2fnt", "--raw", "in.psf", height, "out.fnt"};
    std::ostringstream ignored;
    std::streambuf* const errors = std::cerr.rdbuf(ignored.rdbuf());
    const int code = psf2fnt_main(5, const_cast<char**>(arguments));
    std::cerr.rdbuf(errors);
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    fuzz::WriteFile("in.psf", data, size);
    const fuzz::Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    for (const char* height : {"8", "16"}) {
        fuzz::WriteFile("out.fnt", earlier);
        const int code = RunTool(height);
        fuzz::Require(code == 0 || code == 1, "exit code " + std::to_string(code));
        const fuzz::Bytes written = fuzz::ReadFile("out.fnt");
        if (code == 1) {
            fuzz::Require(written == earlier, "a refused font touched the output file");
            continue;
        }
        fuzz::Require(written.size() == 256u * std::stoul(height), "the font file has " + std::to_string(written.size()) + " bytes");
        fuzz::WriteFile("out.fnt", earlier);
        fuzz::Require(RunTool(height) == 0 && fuzz::ReadFile("out.fnt") == written, "the same font converts differently");
    }
    return 0;
}
