// The screenshot hotkey's files: tandrel-0001.png, tandrel-0002.png, ... in a folder (the current one
// for the hotkey), numbered one past the highest already there so that they stay in the order they
// were taken, and never overwriting a file: the name is claimed with an exclusive create before the
// picture is written, and a name taken meanwhile moves on to the next number. A picture that cannot
// be written takes back the name it claimed.
//
// Owns: nothing. Calls: host/png, the run-time's host calls (platform/rtl/host_io.h).
#pragma once

#include <string>

namespace host {

// The file name of screenshot `number`: "tandrel-0001.png" (at least four digits).
std::string ScreenshotFileName(unsigned number);
// One past the highest screenshot number in `directory` (1 when there is none).
unsigned NextScreenshotNumber(const std::string& directory);

// Writes the display (as WriteDisplayPng) to the next free screenshot name in `directory`. Returns
// false with `error` on failure; `path` is the file written.
bool WriteScreenshot(const std::string& directory, std::string& path, std::string& error);

}  // namespace host
