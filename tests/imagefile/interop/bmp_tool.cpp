// bmp_tool: Save and Load on the headless PC, for checking BMP files against other programs' readers
// and writers.
//
//   bmp_tool save FILE BITS X Y WIDTH HEIGHT   draws the test pattern with a palette of distinct colours
//                                              and saves the region; prints what the file must hold
//   bmp_tool load FILE BITS                    loads FILE at (0, 0); prints what the screen then shows
//
// BITS 4 runs in 640 x 480 with 16 colours on the display, 8 in 640 x 480 with 256 colours and the
// virtual screen. The printout is "size W H", one "colour R G B" line per palette entry (8-bit
// components: the DAC's times 4) and one "row" line of pixel values per row, top row first. A refused
// file prints the framework's "AddLog: ..." line instead and nothing else.
#include <cstdlib>
#include <string>

#include "imagefile/bmp.h"
#include "platform/graph/graph.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "platform/rtl/args.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "vscreen/driver.h"

namespace {

int Number(int argument) { return std::atoi(rtl::ParamStr(argument).c_str()); }

uint32_t StartGraph(int bits) {
    int16_t driver = bits == 4 ? graph::D4bit : graph::D8bit, mode = graph::m640x480;
    graph::InitGraph(driver, mode, "");
    if (graph::GraphResult() != graph::grOk) {
        rtl::WriteLn("bmp_tool: no graphics mode");
        rtl::Halt(1);
    }
    if (bits == 8) InstallVirtualScreen(2000, 2000, 1, false);
    // A palette register for every pixel value, as the framework's start-up leaves them.
    for (uint8_t i = 0; i < 16; ++i) pc::SetAttributeRegister(i, i);
    return graph::GetMaxColor() + 1u;
}

void Print(int32_t width, int32_t height, uint32_t colours) {
    rtl::WriteLn("size " + std::to_string(width) + " " + std::to_string(height));
    for (uint32_t i = 0; i < colours; ++i) {
        const pc::Rgb c = pc::DacEntry(static_cast<uint8_t>(i));
        rtl::WriteLn("colour " + std::to_string(c.r * 4) + " " + std::to_string(c.g * 4) + " " + std::to_string(c.b * 4));
    }
}

void PrintRows(int32_t x, int32_t y, int32_t width, int32_t height) {
    for (int32_t r = 0; r < height; ++r) {
        std::string row = "row";
        for (int32_t c = 0; c < width; ++c) {
            row += ' ';
            row += std::to_string(graph::GetPixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r)));
        }
        rtl::WriteLn(row);
    }
}

void SaveTestPattern(const std::string& file, int bits, int32_t x, int32_t y, int32_t width, int32_t height) {
    const uint32_t colours = StartGraph(bits);
    for (uint32_t i = 0; i < colours; ++i)
        pc::SetDacEntry(static_cast<uint8_t>(i), {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64),
                                                  static_cast<uint8_t>((i * 7 + i / 64) % 64)});
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            graph::PutPixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r),
                            static_cast<uint16_t>((c * 7 + r * 13 + c * r) % colours));
    Save(file, x, y, width, height);
    Print(width, height, colours);
    PrintRows(x, y, width, height);
}

void LoadAndShow(const std::string& file, int bits) {
    const uint32_t colours = StartGraph(bits);
    for (uint32_t i = 0; i < colours; ++i) pc::SetDacEntry(static_cast<uint8_t>(i), {0, 0, 0});
    int32_t width = 0, height = 0;
    Load(file, 0, 0, width, height);
    Print(width, height, colours);
    PrintRows(0, 0, width, height);
}

}  // namespace

int main(int argc, char** argv) {
    platform::Start(argc, argv);
    const std::string command = rtl::ParamStr(1);
    if (command == "save" && rtl::ParamCount() == 7) {
        SaveTestPattern(rtl::ParamStr(2), Number(3), Number(4), Number(5), Number(6), Number(7));
    } else if (command == "load" && rtl::ParamCount() == 3) {
        LoadAndShow(rtl::ParamStr(2), Number(3));
    } else {
        rtl::WriteLn("usage: bmp_tool save FILE BITS X Y WIDTH HEIGHT | bmp_tool load FILE BITS");
        rtl::Halt(2);
    }
    rtl::Halt(0);
}
