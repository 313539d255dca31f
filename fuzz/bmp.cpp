// BMP Load. The input is the file. Load never changes the file; a refusal (its message naming the
// file) draws nothing; a run-time error is a short file (100) or an
// exhausted heap (203); an accepted image small enough for the screen saves, loads and saves again to
// the same bytes.
#include <cstdint>
#include <string>

#include "core/log.h"
#include "imagefile/bmp.h"
#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "support/harness.h"

namespace {

const char* const Refusals[] = {UnknownSignatureMessage, InfoLengthMessage, BitCountMessage, CompressionMessage,
                                WidthMessage, HeightMessage, LoadCoordinatesMessage};

// The message a fatal end wrote: the last line of the log, without its time stamp.
std::string LastLogMessage() {
    const fuzz::Bytes log = fuzz::ReadFile(LogFileName);
    std::string text(log.begin(), log.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t start = text.find_last_of('\n');
    text = start == std::string::npos ? text : text.substr(start + 1);
    return text.size() > 15 ? text.substr(15) : "";
}

bool IsLoadRefusal(const std::string& message, const std::string& fileName) {
    for (const char* refusal : Refusals) {
        if (message == std::string(refusal) + '"' + fileName + "\".") return true;
    }
    return false;
}

// A screen of known pixels and a known palette, so that a change shows.
void PaintKnownScreen() {
    fuzz::Bytes pixels(fuzz::ScreenWidth * fuzz::ScreenHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
    fuzz::FillScreen(pixels);
}

void RoundTrip(int32_t width, int32_t height) {
    fuzz::End end = fuzz::Run([&] { Save("a.bmp", 0, 0, width, height); });
    fuzz::Require(!end.ended, "Save of a loaded image failed");
    const fuzz::Bytes saved = fuzz::ReadFile("a.bmp");
    const fuzz::Bytes screen = fuzz::ScreenPixels();
    PaintKnownScreen();
    int32_t w = 0, h = 0;
    end = fuzz::Run([&] { Load("a.bmp", 0, 0, w, h); });
    fuzz::Require(!end.ended && w == width && h == height, "a file Save wrote does not load");
    fuzz::Require(fuzz::ScreenPixels() == screen, "a saved file loads other pixels");
    end = fuzz::Run([&] { Save("b.bmp", 0, 0, width, height); });
    fuzz::Require(!end.ended && fuzz::ReadFile("b.bmp") == saved, "save, load, save gives other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    const fuzz::Bytes file(data, data + size);
    fuzz::WriteFile("f.bmp", file);
    fuzz::RemoveFile(LogFileName);
    fuzz::OpenSmallScreen();
    PaintKnownScreen();
    // (The palette is not compared after a refusal: the fatal end closes graphics, and the mode set
    // puts the default palette back.)
    const fuzz::Bytes pixels = fuzz::ScreenPixels();

    int32_t width = -1, height = -1;
    const fuzz::End end = fuzz::Run([&] { Load("f.bmp", 0, 0, width, height); });
    fuzz::Require(fuzz::ReadFile("f.bmp") == file, "Load changed the file");
    if (end.ended && !end.runTimeError) {
        fuzz::Require(IsLoadRefusal(LastLogMessage(), "f.bmp"), "an end without a refusal: " + LastLogMessage());
        fuzz::Require(fuzz::ScreenPixels() == pixels, "a refused file drew pixels");
        return 0;
    }
    if (end.ended) {
        fuzz::Require(end.exitCode == rtl::error::DiskReadError || end.exitCode == rtl::error::HeapOverflow,
                      "run-time error " + std::to_string(end.exitCode));
        return 0;
    }
    if (width <= fuzz::ScreenWidth && height <= fuzz::ScreenHeight) RoundTrip(width, height);
    return 0;
}
