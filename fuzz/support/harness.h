// What the fuzz targets share: a scratch folder of the process's own as the current folder (the
// readers take file names), a program end that comes back as a value instead of ending the process,
// a small 256-colour screen for the readers that draw, and the check that turns a broken property
// into a crash libFuzzer records.
//
// Owns the scratch folder. Calls the run-time (exit chain, files, heap, console), the emulated PC,
// Graph and the virtual screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Makes a fresh folder of this process's own the current one (once; later calls do nothing).
void EnterScratchFolder();

void WriteFile(const std::string& name, const uint8_t* data, size_t size);
void WriteFile(const std::string& name, const Bytes& bytes);
Bytes ReadFile(const std::string& name);  // empty when missing
bool FileExists(const std::string& name);
void RemoveFile(const std::string& name);
// The names in the scratch folder, sorted.
std::vector<std::string> FolderContents();

// How a call ended: it returned, or the program ended (Halt, a fatal AddLog, a run-time error).
struct End {
    bool ended = false;
    int exitCode = 0;
    bool runTimeError = false;  // ended by a run-time error (exitCode is its code)
};
// Runs `body` from the start-of-program state of the run-time (empty exit chain, I/O checking on, no
// pending file error, the console captured and emptied).
End Run(const std::function<void()>& body);

// The screen of the drawing readers: Graph in 320 x 200 x 256 with the virtual screen installed and
// the largest coordinates cut to 31 x 39, so that a whole screen is a small input; opened again when
// a fatal message has closed it. The virtual screen's pixels of that area, row by row.
void OpenSmallScreen();
constexpr int ScreenWidth = 32, ScreenHeight = 40;
Bytes ScreenPixels();
void FillScreen(const Bytes& pixels);  // ScreenWidth * ScreenHeight values
// The 256 DAC entries, three 6-bit components each.
Bytes DacColours();

// A broken property: the message on stderr, then an abort that libFuzzer reports as a crash.
void Require(bool holds, const std::string& what);

}  // namespace fuzz
