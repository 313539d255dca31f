// PNG pictures of the display, written by our own encoder.
//
// The encoder writes 8-bit palette images (colour type 3) and 8-bit RGB images (colour type 2). Its
// zlib stream holds stored (uncompressed) deflate blocks, so it needs no compression library; the
// CRC-32 of each chunk and the Adler-32 of the image data are computed here. Pictures of the display
// are at most 2048 x 1536 pixels, so size is no concern.
//
// WriteDisplayPng writes what the display shows: display memory through the DAC (and the attribute
// registers in 2-, 4- and 16-colour modes), at the size of the current graphics mode; a text-mode
// screen is written as a black 640 x 400 picture. The headless end-of-program picture, the window's
// screenshot hotkey and the input script's screenshot event all use it, so the same display memory
// always gives the same file.
//
// Owns: nothing. Calls: host/display_view (what the display shows), the C library's file output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/vga.h"

namespace host {

using Rgb = pc::Rgb;  // 8 bits per component here

// CRC-32 (ISO 3309, polynomial EDB88320h) of `size` bytes, continuing from `crc` (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// Adler-32 of `size` bytes, continuing from `adler` (1 to start).
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// A whole PNG file in memory. `indices` holds width * height palette indices, row by row; `palette`
// has 1 to 256 colours and every index must be below its size.
std::vector<uint8_t> EncodePalettePng(uint32_t width, uint32_t height, const std::vector<Rgb>& palette,
                                      const uint8_t* indices);
// `rgb` holds width * height pixels of three bytes (red, green, blue), row by row.
std::vector<uint8_t> EncodeRgbPng(uint32_t width, uint32_t height, const uint8_t* rgb);

// Writes `bytes` to the file `path`, replacing it. On failure returns false with the reason in
// `error`; a partly written file is removed.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Writes the picture the display shows now to `path` (see above). False with `error` on failure.
bool WriteDisplayPng(const std::string& path, std::string& error);

}  // namespace host
