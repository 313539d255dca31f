// PNG pictures of the display, encoded by libpng.
//
// The encoder writes 8-bit palette images (colour type 3) and 8-bit RGB images (colour type 2),
// deflate-compressed: a 640 x 480 screenshot of a drawn screen is some kilobytes.
//
// WriteDisplayPng writes what the display shows: display memory through the DAC (and the attribute
// registers in 2-, 4- and 16-colour modes), at the size of the current graphics mode; a text-mode
// screen is written as a black 640 x 400 picture. The headless end-of-program picture, the window's
// screenshot hotkey and the input script's screenshot event all use it, so the same display memory
// always gives the same file. The file is replaced in one step (host/host_files): a picture that
// cannot be written leaves what was at the path before as it was.
//
// Owns: the display picture's buffers, kept from one picture to the next. Calls: libpng,
// host/display_view (what the display shows), host/host_files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/vga.h"

namespace host {

using Rgb = pc::Rgb;  // 8 bits per component here

// A whole PNG file in memory. `indices` holds width * height palette indices, row by row; `palette`
// has 1 to 256 colours and every index must be below its size. Empty if libpng fails.
std::vector<uint8_t> EncodePalettePng(uint32_t width, uint32_t height, const std::vector<Rgb>& palette,
                                      const uint8_t* indices);
// `rgb` holds width * height pixels of three bytes (red, green, blue), row by row.
std::vector<uint8_t> EncodeRgbPng(uint32_t width, uint32_t height, const uint8_t* rgb);

// Writes the picture the display shows now to `path` (see above). False with `error` on failure.
bool WriteDisplayPng(const std::string& path, std::string& error);

}  // namespace host
