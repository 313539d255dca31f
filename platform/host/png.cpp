// The PNG encoder and the display picture writer. See png.h.
#include "platform/host/png.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/display_view.h"

namespace host {

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t ColourTypeRgb = 2, ColourTypePalette = 3;
constexpr size_t StoredBlockLimit = 65535;  // the largest stored deflate block

// --- Checksums ------------------------------------------------------------------------------------

std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

const std::array<uint32_t, 256> CrcTable = MakeCrcTable();

// --- Byte output ----------------------------------------------------------------------------------

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Appends one chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

std::vector<uint8_t> HeaderChunkData(uint32_t width, uint32_t height, uint8_t colourType) {
    std::vector<uint8_t> data;
    PutBigEndian32(data, width);
    PutBigEndian32(data, height);
    data.push_back(8);           // bits per sample
    data.push_back(colourType);
    data.push_back(0);           // deflate
    data.push_back(0);           // adaptive filtering (every row uses filter 0, none)
    data.push_back(0);           // not interlaced
    return data;
}

// The image data as PNG filters it: each row preceded by its filter byte 0 (none).
std::vector<uint8_t> FilteredRows(uint32_t height, size_t rowBytes, const uint8_t* rows) {
    std::vector<uint8_t> raw;
    raw.reserve(height * (rowBytes + 1));
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rows + y * rowBytes, rows + (y + 1) * rowBytes);
    }
    return raw;
}

// A zlib stream of stored deflate blocks holding `raw`, with its Adler-32.
std::vector<uint8_t> StoredZlibStream(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z;
    z.reserve(raw.size() + raw.size() / StoredBlockLimit * 5 + 16);
    z.push_back(0x78);  // deflate, 32 KB window
    z.push_back(0x01);  // no dictionary, lowest level; (78h * 256 + 01h) is a multiple of 31
    size_t offset = 0;
    do {
        const size_t length = std::min(StoredBlockLimit, raw.size() - offset);
        const bool last = offset + length == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        z.push_back(static_cast<uint8_t>(length));
        z.push_back(static_cast<uint8_t>(length >> 8));
        z.push_back(static_cast<uint8_t>(~length));
        z.push_back(static_cast<uint8_t>(~length >> 8));
        z.insert(z.end(), raw.begin() + offset, raw.begin() + offset + length);
        offset += length;
    } while (offset < raw.size());
    PutBigEndian32(z, Adler32(raw.data(), raw.size()));
    return z;
}

std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, uint8_t colourType,
                               const std::vector<uint8_t>* palette, size_t bytesPerPixel,
                               const uint8_t* pixels) {
    std::vector<uint8_t> png(Signature, Signature + sizeof Signature);
    PutChunk(png, "IHDR", HeaderChunkData(width, height, colourType));
    if (palette) PutChunk(png, "PLTE", *palette);
    PutChunk(png, "IDAT", StoredZlibStream(FilteredRows(height, width * bytesPerPixel, pixels)));
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace

// --- Checksums ------------------------------------------------------------------------------------

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = CrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    constexpr uint32_t Modulus = 65521;
    constexpr size_t Run = 5552;  // the most bytes before the sums can overflow 32 bits
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        const size_t n = std::min(size, Run);
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        a %= Modulus;
        b %= Modulus;
        data += n;
        size -= n;
    }
    return (b << 16) | a;
}

// --- Encoders -------------------------------------------------------------------------------------

std::vector<uint8_t> EncodePalettePng(uint32_t width, uint32_t height, const std::vector<Rgb>& palette,
                                      const uint8_t* indices) {
    std::vector<uint8_t> entries;
    for (const Rgb& c : palette) entries.insert(entries.end(), {c.r, c.g, c.b});
    return EncodePng(width, height, ColourTypePalette, &entries, 1, indices);
}

std::vector<uint8_t> EncodeRgbPng(uint32_t width, uint32_t height, const uint8_t* rgb) {
    return EncodePng(width, height, ColourTypeRgb, nullptr, 3, rgb);
}

// --- Files ----------------------------------------------------------------------------------------

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    error = path + ": " + std::strerror(written ? errno : writeErrno);
    std::remove(path.c_str());
    return false;
}

bool WriteDisplayPng(const std::string& path, std::string& error) {
    const DisplayView view = CurrentDisplayView();
    std::vector<uint8_t> indices(size_t{view.width} * view.height);
    PackPixels(view, indices.data());
    const std::vector<Rgb> palette(view.colours.begin(), view.colours.end());
    return WriteFileBytes(path, EncodePalettePng(view.width, view.height, palette, indices.data()), error);
}

}  // namespace host
