#include "services/swap.h"

#include <cstdint>
#include <cstring>

#include "core/log.h"
#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "platform/rtl/heap.h"

namespace {

constexpr int16_t BandLines = 16;

struct ImageHeader {
    uint32_t widthLess1, heightLess1, reserved;
};

int16_t BandCount() { return static_cast<int16_t>((graph::GetMaxY() + 1 + BandLines - 1) / BandLines); }

// The lines of the band that starts at line y: 16, or what is left of the screen.
int16_t BandHeight(int16_t y) {
    const int16_t left = static_cast<int16_t>(graph::GetMaxY() - y + 1);
    return left < BandLines ? left : BandLines;
}

// A band image that PutImage may draw: exactly this band's width and height, so that it reads nothing
// past the buffer and draws nothing of another screen.
bool FitsBand(const void* band, int16_t height) {
    ImageHeader header{};
    std::memcpy(&header, band, sizeof header);
    return header.widthLess1 == static_cast<uint32_t>(graph::GetMaxX()) &&
           header.heightLess1 == static_cast<uint32_t>(height - 1) && header.reserved == 0;
}

void WriteBands(rtl::File& file, void* band) {
    for (int32_t y = 0; y <= graph::GetMaxY(); y += BandLines) {
        const auto top = static_cast<int16_t>(y);
        graph::GetImage(0, top, graph::GetMaxX(), static_cast<int16_t>(top + BandHeight(top) - 1), band);
        rtl::BlockWrite(file, band, 1);
    }
}

// Draws the file's bands; false when the file is no swap file of this screen (the offending band is not
// drawn). A file that ends early is read error 100.
bool ReadBands(rtl::File& file, void* band, uint32_t recordSize) {
    if (rtl::FileSize(file) > static_cast<uint32_t>(BandCount())) return false;
    for (int32_t y = 0; y <= graph::GetMaxY(); y += BandLines) {
        const auto top = static_cast<int16_t>(y);
        uint32_t records = 0;
        rtl::BlockRead(file, band, 1, &records);
        if (records != 1) {
            rtl::Close(file);
            rtl::FreeMem(band, recordSize);
            rtl::RunError(rtl::error::DiskReadError);
        }
        if (!FitsBand(band, BandHeight(top))) return false;
        graph::PutImage(0, top, band, graph::NormalPut);
    }
    return true;
}

// Writes the bands to a new temporary file that replaces the swap file only when it is complete, so
// that a failing write leaves an earlier swap file as it was; its code is raised once the temporary
// file is gone and the band let go.
void PutAside(rtl::File& file, const std::string& fileName, void* band, uint32_t recordSize) {
    const int code = rtl::WriteReplacing(file, fileName, recordSize, [&] { WriteBands(file, band); });
    rtl::FreeMem(band, recordSize);
    if (code != 0) rtl::RunError(code);
}

}  // namespace

void SwapScreen(bool restore, const std::string& fileName) {
    const uint32_t recordSize = graph::ImageSize(0, 0, graph::GetMaxX(), BandLines - 1);
    void* band = rtl::GetMem(recordSize);
    rtl::File file;
    rtl::Assign(file, fileName);
    if (!restore) {
        PutAside(file, fileName, band, recordSize);
        return;
    }
    rtl::Reset(file, recordSize);
    const bool fits = ReadBands(file, band, recordSize);
    rtl::Close(file);
    rtl::FreeMem(band, recordSize);
    if (!fits) {
        AddLog("Tandrel: SwapScreen: " + fileName + " is no swap file of this screen.");
        return;  // only while the program is already ending: the file stays
    }
    rtl::Erase(file);
}
