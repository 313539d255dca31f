// The swap file's restore (SwapScreen(true, ...)). The input is the file. What the screen shows after
// follows from the records alone: a file of more records than the screen has bands is refused before
// anything is drawn, a record whose image is not its band's is refused with the bands before it drawn,
// a file that ends before the last band is read error 100 with the whole bands before it drawn; the
// file is deleted only when every band came back. A screen put aside and brought back is the same
// screen, and put aside again the same bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/log.h"
#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "services/swap.h"
#include "support/harness.h"

namespace {

constexpr int BandLines = 16;
constexpr size_t RecordBytes = 12 + 2 * fuzz::ScreenWidth * BandLines;
constexpr int Bands = (fuzz::ScreenHeight + BandLines - 1) / BandLines;

enum class Outcome { Restored, Refused, ShortFile };

uint32_t Le32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t{at[3]} << 24; }

// The screen the records give when drawn over `screen`, and how the restore ends.
Outcome Model(const uint8_t* data, size_t size, fuzz::Bytes& screen) {
    if (size / RecordBytes > Bands) return Outcome::Refused;
    for (int band = 0; band < Bands; ++band) {
        if ((band + 1) * RecordBytes > size) return Outcome::ShortFile;
        const uint8_t* record = data + band * RecordBytes;
        const int height = std::min(BandLines, fuzz::ScreenHeight - band * BandLines);
        if (Le32(record) != fuzz::ScreenWidth - 1 || Le32(record + 4) != uint32_t(height - 1) || Le32(record + 8) != 0)
            return Outcome::Refused;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < fuzz::ScreenWidth; ++x)
                screen[(band * BandLines + y) * fuzz::ScreenWidth + x] = record[12 + 2 * (y * fuzz::ScreenWidth + x)];
    }
    return Outcome::Restored;
}

void PaintKnownScreen() {
    fuzz::Bytes pixels(fuzz::ScreenWidth * fuzz::ScreenHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 5 + 1);
    fuzz::FillScreen(pixels);
}

void RoundTrip() {
    const fuzz::Bytes screen = fuzz::ScreenPixels();
    fuzz::Require(!fuzz::Run([] { SwapScreen(false, "out.swp"); }).ended, "the screen is not put aside");
    const fuzz::Bytes put = fuzz::ReadFile("out.swp");
    PaintKnownScreen();
    fuzz::Require(!fuzz::Run([] { SwapScreen(true, "out.swp"); }).ended, "a file SwapScreen wrote is not restored");
    fuzz::Require(fuzz::ScreenPixels() == screen && !fuzz::FileExists("out.swp"), "put aside and back is another screen");
    fuzz::Require(!fuzz::Run([] { SwapScreen(false, "out.swp"); }).ended && fuzz::ReadFile("out.swp") == put,
                  "put aside again gives other bytes");
    fuzz::RemoveFile("out.swp");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    fuzz::RemoveFile(LogFileName);
    fuzz::OpenSmallScreen();
    PaintKnownScreen();
    fuzz::Bytes expected = fuzz::ScreenPixels();
    const Outcome outcome = Model(data, size, expected);
    const fuzz::Bytes file(data, data + size);
    fuzz::WriteFile("in.swp", file);

    const fuzz::End end = fuzz::Run([] { SwapScreen(true, "in.swp"); });
    fuzz::Require(fuzz::ScreenPixels() == expected, "the screen is not what the records give");
    switch (outcome) {
        case Outcome::Restored:
            fuzz::Require(!end.ended && !fuzz::FileExists("in.swp"), "a good swap file is not restored and deleted");
            RoundTrip();
            break;
        case Outcome::Refused:
            fuzz::Require(end.ended && !end.runTimeError && end.exitCode == 0, "a foreign file is not refused");
            fuzz::Require(fuzz::ReadFile("in.swp") == file, "a refused file was changed");
            break;
        case Outcome::ShortFile:
            fuzz::Require(end.ended && end.runTimeError && end.exitCode == rtl::error::DiskReadError,
                          "a short file is not read error 100");
            fuzz::Require(fuzz::ReadFile("in.swp") == file, "a short file was changed");
            break;
    }
    return 0;
}
