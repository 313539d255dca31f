// What the fuzz targets share. See harness.h.
#include "support/harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/graph/graph.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "platform/rtl/heap.h"
#include "platform/settings.h"
#include "vscreen/driver.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

bool inScratchFolder = false;

// The folder is whatever is current when this runs at exit, so nothing may change the current
// folder after EnterScratchFolder. The process steps out first because some systems refuse to
// delete a current folder.
void RemoveScratchFolder() {
    static const fs::path folder = fs::current_path();
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(folder, ignored);
}

}  // namespace

void EnterScratchFolder() {
    if (inScratchFolder) return;
    std::string pattern = (fs::temp_directory_path() / "tandrel-fuzz-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name from here on.
    if (::mkdtemp(pattern.data()) == nullptr) Require(false, "no scratch folder in " + fs::temp_directory_path().string());
    fs::current_path(pattern);
    inScratchFolder = true;
    std::atexit(RemoveScratchFolder);
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    // Truncation matters because names are reused from input to input: a shorter one must not keep
    // the tail of a longer one.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(static_cast<bool>(out), "cannot write the scratch file " + name);
}

void WriteFile(const std::string& name, const Bytes& bytes) { WriteFile(name, bytes.data(), bytes.size()); }

Bytes ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& name) { return fs::exists(name); }

// A missing file is no error, so a target can clear a leftover without asking whether it exists.
void RemoveFile(const std::string& name) {
    std::error_code ignored;
    fs::remove(name, ignored);
}

std::vector<std::string> FolderContents() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

End Run(const std::function<void()>& body) {
    rtl::ResetExit();
    // From here a program end throws ProgramEnded, which unwinds out of body to the catch below;
    // other exceptions pass through to the caller.
    rtl::SetProcessEnd(rtl::ThrowProgramEnded);
    rtl::ResetFileState();
    rtl::CaptureConsole(true);
    rtl::CapturedConsole();
    try {
        body();
    } catch (const rtl::ProgramEnded& end) {
        // The error address, not the code, tells a run-time error from a plain Halt, which may
        // carry the same number.
        return {true, end.exitCode, end.errorAddr != 0};
    }
    return {};
}

// A run-time error ends a program without its buffers given back; here the next input goes on, so
// the heap starts again when a call has left blocks behind.
uint32_t freeAfterOpening = 0;

void OpenSmallScreen() {
    // The open screen is reused only while free memory equals the figure taken after opening. A
    // BMP cut inside a row, for example, ends DrawRows before its FreeMem calls, so the next input
    // starts on a new heap.
    if (graph::GraphIsOpen() && VirtualBuffer() != nullptr && rtl::MemAvail() == freeAfterOpening) return;
    static bool machineReady = false;
    if (!machineReady) {
        platform::Settings().display = platform::DisplayChoice::Headless;
        platform::Settings().paceBytesPerSecond = 0;
        pc::Reset();
        graph::StartGraphUnit();
        machineReady = true;
    }
    // Both are taken down before ResetHeap, so that nothing they hold from the old heap is given
    // back to the new one.
    RemoveVirtualScreen();
    if (graph::GraphIsOpen()) graph::CloseGraph();
    rtl::ResetHeap(8u << 20);
    int16_t driver = graph::D8bit, mode = graph::m320x200;
    graph::InitGraph(driver, mode, "");
    Require(graph::GraphResult() == graph::grOk, "Graph does not start in 320 x 200 x 256");
    Require(InstallVirtualScreen(319, 199, 1, true), "the virtual screen does not install");
    graph::SetMaxCoordinates(ScreenWidth - 1, ScreenHeight - 1);
    graph::SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
    // Measured last, once everything opened here has its memory; an earlier figure would not match
    // on the next call.
    freeAfterOpening = rtl::MemAvail();
}

Bytes ScreenPixels() {
    Bytes pixels;
    pixels.reserve(ScreenWidth * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y) {
        // Buffer rows lie VirtualWidth() apart, not ScreenWidth, so each is copied alone; pixel
        // (x, y) lands at y * 32 + x of 1280.
        const uint8_t* row = VirtualBuffer() + static_cast<size_t>(y) * VirtualWidth();
        pixels.insert(pixels.end(), row, row + ScreenWidth);
    }
    return pixels;
}

// pixels must hold at least 1280 values, as the size is not checked.
void FillScreen(const Bytes& pixels) {
    for (int y = 0; y < ScreenHeight; ++y)
        std::copy_n(pixels.begin() + y * ScreenWidth, ScreenWidth, VirtualBuffer() + static_cast<size_t>(y) * VirtualWidth());
}

Bytes DacColours() {
    Bytes colours;
    for (int i = 0; i < 256; ++i) {
        const pc::Rgb c = pc::DacEntry(static_cast<uint8_t>(i));
        colours.insert(colours.end(), {c.r, c.g, c.b});
    }
    return colours;
}

void Require(bool holds, const std::string& what) {
    if (holds) return;
    std::fprintf(stderr, "\nproperty broken: %s\n", what.c_str());
    // abort skips the atexit handlers, so the scratch folder stays behind with the failing files.
    std::abort();
}

}  // namespace fuzz
