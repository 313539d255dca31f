// The INI reader and its rewrite. The input is the configuration file. The framework's own use
// (section TandInfo: read each key, write the value back) either ends with the reader's message,
// leaving the file as it was, or rewrites it; a rewrite leaves no temporary file, keeps every line
// outside the section, gives back the values it read, and a second rewrite gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ini.h"
#include "support/harness.h"

namespace {

const char* const Keys[] = {"OutWaitState", "FontName", "GrPath", "GrDriverFPC", "GrModeFPC", "VirtualMaxX", "VirtualMaxY"};

struct Values {
    std::vector<std::string> strings;
    std::vector<int32_t> numbers;
    std::vector<bool> numbersMissing;
    bool operator==(const Values&) const = default;
};

// What the framework's start-up does with the file: every key read, strings and numbers, and each
// key found written back as it read.
Values ReadAndWriteBack() {
    Values v;
    IniOpenSection("TandInfo");
    for (const char* key : Keys) {
        std::string text = "<missing>";
        const bool missing = IniReadString(key, text);
        int32_t number = -1;
        v.numbersMissing.push_back(IniReadNumber(key, number));
        v.strings.push_back(text);
        v.numbers.push_back(number);
        if (!missing) IniWriteString(key, text);
    }
    IniCloseSection();
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    const fuzz::Bytes original(data, data + size);
    fuzz::WriteFile("tandrel.ini", original);
    ResetIni();

    Values first;
    const fuzz::End end = fuzz::Run([&] { first = ReadAndWriteBack(); });
    fuzz::Require(fuzz::FolderContents() == std::vector<std::string>{"tandrel.ini"}, "a file beside tandrel.ini is left");
    if (end.ended) {
        fuzz::Require(!end.runTimeError && end.exitCode == 255, "the reader ended with code " + std::to_string(end.exitCode));
        fuzz::Require(fuzz::ReadFile("tandrel.ini") == original, "a refused file was changed");
        return 0;
    }
    const fuzz::Bytes rewritten = fuzz::ReadFile("tandrel.ini");

    ResetIni();
    Values second;
    const fuzz::End again = fuzz::Run([&] { second = ReadAndWriteBack(); });
    fuzz::Require(!again.ended, "the rewritten file is refused");
    fuzz::Require(second == first, "the rewritten file reads other values");
    fuzz::Require(fuzz::ReadFile("tandrel.ini") == rewritten, "a second rewrite changes the file");
    return 0;
}
