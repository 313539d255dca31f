// BMP files: Windows bitmaps of 4 bits per pixel (16-colour modes) and 8 bits per pixel (256-colour
// modes), uncompressed, with their colour table.
//
// Load draws a file onto the screen (the virtual screen when it is installed) with its top-left corner
// at a viewport point and programs the VGA DAC from the file's colour table; Save writes a rectangle
// of the screen with the current DAC palette, 4 bits per pixel in 16 colours and 8 in 256. The file is
// opened and closed within each call. Load reads the rows a block of about 64 KB at a time and draws
// them with Graph's PutPixelRows, the file's bytes as they are at 8 bits, each row unpacked to a byte
// a pixel at 4 (into a row buffer); Save takes one row buffer in Graph's image format and a block of
// rows on their way to the file, about 64 KB. The buffers are taken from the heap for the call and
// given back at its end.
//
// Format (little-endian): the 14-byte file header ("BM", file size, 0, offset of the pixel rows), the
// 40-byte information header, the colour table at offset 54 (blue, green, red, 0 for each entry; 16 or
// 256 entries), then the rows bottom-up, each padded to RowBytes, a multiple of 4. DAC components are
// 6-bit: the file holds them times 4, and Load writes them back divided by 4.
//
// Refusals are fatal messages through AddLog: Load's end in the file name in double quotes and a full
// stop ("Load: unknow signature. File \"X.BMP\"."); Save's are "Save: unsupported video mode." and
// "Save: invalid region." (an empty region, or one whose rows leave the signed 16-bit coordinates).
// File errors are the run-time errors of the file calls (2 a missing file, 100 a file that ends early,
// 101 a failing write, 5 a name that is no regular file or a read-only one); an exhausted heap is 203.
// Save writes the picture to a new temporary file beside the file (rtl::WriteReplacing) and renames
// that onto the file once it is complete, so that a failing step leaves an existing picture as it
// was; the temporary file is removed before the run-time error is raised.
//
// A colour table shorter than the full one (biClrUsed below the full count and the pixel rows starting
// before the full table's end), as other programs write it, sets only the entries the file has.
//
// Owns the open file, the headers, the colour table and the buffers of the call in progress (neither
// call is re-entrant). Calls the run-time (files, heap), Graph (images, pixel rows, pixels, the
// viewport), the VGA DAC ports, the video BIOS (the attribute palette) and the log.
#pragma once

#include <cstdint>
#include <string>

// Draws the file with its top-left corner at the viewport point (x, y) and returns its size.
void Load(const std::string& fileName, int32_t x, int32_t y, int32_t& width, int32_t& height);
// Writes the width x height region whose top-left corner is the viewport point (x, y).
void Save(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height);

// The widest image Load takes: one row of it as a Graph image, its header included, fits 16384 16-bit
// values. Wider files are refused.
constexpr int32_t MaxBmpWidth = 16378;

// The messages of this module (Load's are followed by the quoted file name and a full stop).
constexpr const char* UnknownSignatureMessage = "Load: unknow signature. File ";
constexpr const char* InfoLengthMessage = "Load: invalid length of BMPFileInfo. File ";
constexpr const char* BitCountMessage = "Load: uncorrect BitCount. File ";
constexpr const char* CompressionMessage = "Load: understand compression type. File ";
constexpr const char* WidthMessage = "Load: unsupported width. File ";
constexpr const char* HeightMessage = "Load: unsupported height. File ";
constexpr const char* LoadCoordinatesMessage = "Load: image does not fit the coordinates. File ";
constexpr const char* UnsupportedModeMessage = "Save: unsupported video mode.";
constexpr const char* SaveRegionMessage = "Save: invalid region.";
