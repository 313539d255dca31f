// The text-file line reader. Every line of the file comes back without its line end (LF, or CR LF)
// and cut to 255 characters, in order, then "" with the end of the file reached; reading never
// changes the file.
#include <string>
#include <vector>

#include "platform/rtl/files.h"
#include "support/harness.h"

namespace {

// The lines as the reader promises them, worked out on the bytes alone.
std::vector<std::string> ExpectedLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            line += static_cast<char>(data[i]);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(0, 255));
        line.clear();
    }
    if (!line.empty()) lines.push_back(line.substr(0, 255));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    fuzz::WriteFile("lines.txt", data, size);
    const std::vector<std::string> expected = ExpectedLines(data, size);
    std::vector<std::string> read;
    const fuzz::End end = fuzz::Run([&] {
        rtl::TextFile t;
        rtl::Assign(t, "lines.txt");
        rtl::Reset(t);
        while (!rtl::Eof(t)) {
            std::string line = "stale";
            rtl::ReadLn(t, line);
            read.push_back(line);
            fuzz::Require(read.size() <= size, "more lines than bytes");
        }
        std::string after = "stale";
        rtl::ReadLn(t, after);
        fuzz::Require(after.empty(), "a line after the end of the file");
        rtl::Close(t);
    });
    fuzz::Require(!end.ended, "reading ended the program with code " + std::to_string(end.exitCode));
    fuzz::Require(read == expected, "the lines differ from the file's");
    fuzz::Require(fuzz::ReadFile("lines.txt") == fuzz::Bytes(data, data + size), "reading changed the file");
    return 0;
}
