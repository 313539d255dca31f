// BMP files. See bmp.h.
#include "imagefile/bmp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "core/keyboard.h"
#include "core/log.h"
#include "platform/graph/graph.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "platform/rtl/heap.h"

namespace {

constexpr uint16_t Signature = 'B' | 'M' << 8;
constexpr uint32_t FileHeaderBytes = 14;
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t HeadersBytes = FileHeaderBytes + InfoHeaderBytes;
constexpr uint32_t EntryBytes = 4;
constexpr uint32_t ImageHeaderBytes = 12;  // Graph's image: width - 1, height - 1, 0

constexpr uint8_t ComponentShift = 2;  // 6-bit DAC components against the file's 8 bits

constexpr std::size_t MaxMessageLength = 255;

struct BMPFileHeader {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1, bfReserved2;
    uint32_t bfOffBits;
};

struct BMPFileInfo {
    uint32_t biSize;
    int32_t biWidth, biHeight;
    uint16_t biPlanes, biBitCount;
    uint32_t biCompression, biSizeImage;
    int32_t biXPelsPerMeter, biYPelsPerMeter;
    uint32_t biClrUsed, biClrImportant;
};

struct BMPPaletteEntry {
    uint8_t blue, green, red, reserved;
};
using BMPPalette = std::array<BMPPaletteEntry, 256>;
static_assert(sizeof(BMPPalette) == 256 * EntryBytes);

// The call in progress.
rtl::File bmpFile;
BMPFileHeader fileHeader;
BMPFileInfo fileInfo;
BMPPalette palette;
uint32_t colours = 0;
uint16_t bitCount = 0;
uint32_t rowBytes = 0;
uint8_t* rowImage = nullptr;
uint32_t rowImageBytes = 0;

// --- The headers on disk (little-endian) ------------------------------------------------------------

using HeaderBytes = std::array<uint8_t, HeadersBytes>;

uint16_t Get16(const HeaderBytes& b, uint32_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Get32(const HeaderBytes& b, uint32_t at) { return Get16(b, at) | static_cast<uint32_t>(Get16(b, at + 2)) << 16; }
void Put16(HeaderBytes& b, uint32_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(HeaderBytes& b, uint32_t at, uint32_t v) {
    Put16(b, at, static_cast<uint16_t>(v));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

void ReadHeaders() {
    HeaderBytes b;
    rtl::BlockRead(bmpFile, b.data(), HeadersBytes);
    fileHeader = {Get16(b, 0), Get32(b, 2), Get16(b, 6), Get16(b, 8), Get32(b, 10)};
    fileInfo = {Get32(b, 14),
                static_cast<int32_t>(Get32(b, 18)),
                static_cast<int32_t>(Get32(b, 22)),
                Get16(b, 26),
                Get16(b, 28),
                Get32(b, 30),
                Get32(b, 34),
                static_cast<int32_t>(Get32(b, 38)),
                static_cast<int32_t>(Get32(b, 42)),
                Get32(b, 46),
                Get32(b, 50)};
}

void WriteHeaders() {
    HeaderBytes b{};
    Put16(b, 0, fileHeader.bfType);
    Put32(b, 2, fileHeader.bfSize);
    Put16(b, 6, fileHeader.bfReserved1);
    Put16(b, 8, fileHeader.bfReserved2);
    Put32(b, 10, fileHeader.bfOffBits);
    Put32(b, 14, fileInfo.biSize);
    Put32(b, 18, static_cast<uint32_t>(fileInfo.biWidth));
    Put32(b, 22, static_cast<uint32_t>(fileInfo.biHeight));
    Put16(b, 26, fileInfo.biPlanes);
    Put16(b, 28, fileInfo.biBitCount);
    Put32(b, 30, fileInfo.biCompression);
    Put32(b, 34, fileInfo.biSizeImage);
    Put32(b, 38, static_cast<uint32_t>(fileInfo.biXPelsPerMeter));
    Put32(b, 42, static_cast<uint32_t>(fileInfo.biYPelsPerMeter));
    Put32(b, 46, fileInfo.biClrUsed);
    Put32(b, 50, fileInfo.biClrImportant);
    rtl::BlockWrite(bmpFile, b.data(), HeadersBytes);
}

// --- Depth, rows and the row buffer ---------------------------------------------------------------

// Colours and bitCount for a depth of 4 or 8 bits; false for any other.
bool SelectDepth(uint32_t bits) {
    if (bits != 4 && bits != 8) return false;
    bitCount = static_cast<uint16_t>(bits);
    colours = bits == 4 ? 16 : 256;
    return true;
}

// Rows are padded to whole 32-bit words.
uint32_t RowBytesFor(int32_t width) {
    const uint32_t w = static_cast<uint32_t>(width);
    return bitCount == 8 ? (w + 3) & ~3u : ((w + 7) / 2) & ~3u;
}

// The columns one stored row covers, padding included.
int64_t RowColumns() { return bitCount == 8 ? int64_t{rowBytes} : 2 * int64_t{rowBytes}; }

// Whether `count` coordinates from `first` on are all signed 16-bit values.
bool FitsCoordinates(int64_t first, int64_t count) {
    return first >= std::numeric_limits<int16_t>::min() && first + count - 1 <= std::numeric_limits<int16_t>::max();
}

// The size ImageSize gives one row of the padded row's pixels (RowColumns), taken as a number of its own
// because a padded row may be wider than the coordinates ImageSize takes.
void AllocateRowImage() {
    rowImageBytes = ImageHeaderBytes + 2 * static_cast<uint32_t>(RowColumns());
    rowImage = static_cast<uint8_t*>(rtl::GetMem(rowImageBytes));
}

void FreeRowImage() {
    rtl::FreeMem(rowImage, rowImageBytes);
    rowImage = nullptr;
    rowImageBytes = 0;
}

uint8_t* RowPixels() { return rowImage + ImageHeaderBytes; }

// Pixels of the surface only: the pixel hooks do not clip against it when the viewport's clip flag is
// off, and the file decides how far a row reaches.
bool InsideSurface(int32_t x, int32_t y) {
    const graph::ViewPortType& v = graph::CurrentViewPort();
    const int32_t ax = x + v.x1, ay = y + v.y1;
    return ax >= 0 && ax <= graph::GetMaxX() && ay >= 0 && ay <= graph::GetMaxY();
}

uint8_t SurfacePixel(int32_t x, int32_t y) {
    return InsideSurface(x, y) ? static_cast<uint8_t>(graph::GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y))) : 0;
}

// --- Load ---------------------------------------------------------------------------------------------

// A fatal message: AddLog ends the program, unless it is already ending with an error, and then the
// caller returns at once.
void Refuse(const char* text, const std::string& fileName) {
    rtl::Close(bmpFile);
    AddLog((text + ('"' + fileName + "\".")).substr(0, MaxMessageLength));
}

// Other programs write only the colours they use: biClrUsed entries, the pixel rows right behind them.
// Such a table sets those entries alone; any other file has the full table at offset 54.
uint32_t TableEntriesInFile() {
    const uint32_t fullTableEnd = HeadersBytes + colours * EntryBytes;
    const bool shortTable = fileInfo.biClrUsed >= 1 && fileInfo.biClrUsed < colours && fileHeader.bfOffBits < fullTableEnd;
    if (!shortTable) return colours;
    const uint32_t room = fileHeader.bfOffBits > HeadersBytes ? (fileHeader.bfOffBits - HeadersBytes) / EntryBytes : 0;
    return std::min(fileInfo.biClrUsed, room);
}

void ProgramPalette(uint32_t entries) {
    pc::PortOut(pc::port::DacWriteIndex, 0);
    for (uint32_t i = 0; i < entries; ++i) {
        if (bitCount == 4) SetAttributeRegister(static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        const BMPPaletteEntry& e = palette[i];
        SetDacColor(e.red >> ComponentShift, e.green >> ComponentShift, e.blue >> ComponentShift);
    }
}

// Rows are read from the file in blocks of about this many bytes: a read per row would cost more
// than drawing it.
constexpr uint32_t ReadBlockBytes = 64 * 1024;

// The pixels of a 4-bit row, a byte each, two to a file byte with the high nibble first.
void UnpackRow4(const uint8_t* __restrict bytes, uint8_t* __restrict pixels, int32_t width) {
    for (int32_t c = 0; c < width; ++c) pixels[c] = c % 2 == 0 ? bytes[c / 2] >> 4 : bytes[c / 2] & 0x0F;
}

// `count` whole rows of a block as they came from the file, the lowest first, drawn with the highest
// at viewport row `top`. 8-bit rows are the file's bytes as they are, padding left out: read upwards
// from the last, they are one picture of rows `rowBytes` apart the other way. 4-bit rows are unpacked
// one at a time into `unpacked`, a row of `width` bytes, and drawn from there.
void DrawBlock(int32_t x, int32_t top, const uint8_t* block, uint32_t count, int32_t width, uint8_t* unpacked) {
    const auto stride = static_cast<int32_t>(rowBytes);
    if (bitCount == 8) {
        graph::PutPixelRows(static_cast<int16_t>(x), static_cast<int16_t>(top), block + (count - 1) * rowBytes, width,
                            static_cast<int32_t>(count), -stride, graph::CopyPut);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        UnpackRow4(block + i * rowBytes, unpacked, width);
        const auto row = static_cast<int16_t>(top + static_cast<int32_t>(count - 1 - i));
        graph::PutPixelRows(static_cast<int16_t>(x), row, unpacked, width, 1, width, graph::CopyPut);
    }
}

// The rows, bottom row first as the file holds them, drawn a block at a time with PutPixelRows, which
// moves them straight into the rows of the screen where the hooks allow it and gives every pixel to
// a program's own hooks otherwise, as PutImage does. A file that ends inside a row draws the whole
// rows before it, then the read of the cut row raises its run-time error as a read of that row alone
// would.
void DrawRows(int32_t x, int32_t y, int32_t width, int32_t height) {
    const uint32_t blockRows = std::max(ReadBlockBytes / rowBytes, 1u);
    const uint32_t blockBytes = blockRows * rowBytes;
    const uint32_t unpackedBytes = bitCount == 4 ? static_cast<uint32_t>(width) : 0;
    auto* block = static_cast<uint8_t*>(rtl::GetMem(blockBytes));
    auto* unpacked = static_cast<uint8_t*>(unpackedBytes > 0 ? rtl::GetMem(unpackedBytes) : nullptr);
    for (int32_t r = height - 1; r >= 0;) {
        const uint32_t rows = std::min(blockRows, static_cast<uint32_t>(r) + 1);
        uint32_t done = 0;
        rtl::BlockRead(bmpFile, block, rows * rowBytes, &done);
        const uint32_t whole = done / rowBytes;
        if (whole > 0) DrawBlock(x, y + r - static_cast<int32_t>(whole) + 1, block, whole, width, unpacked);
        r -= static_cast<int32_t>(whole);
        if (whole < rows) {
            rtl::BlockRead(bmpFile, block, rowBytes);  // past the end: the read error of the cut row
            break;
        }
    }
    if (unpacked != nullptr) rtl::FreeMem(unpacked, unpackedBytes);
    rtl::FreeMem(block, blockBytes);
}

// --- Save ---------------------------------------------------------------------------------------------

void FillHeaders(int32_t width, int32_t height) {
    const uint32_t tableBytes = colours * EntryBytes;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    fileHeader = {Signature, HeadersBytes + tableBytes + imageBytes, 0, 0, HeadersBytes + tableBytes};
    fileInfo = {InfoHeaderBytes, width, height, 1, bitCount, 0, imageBytes, 0, 0, 0, 0};
}

// The DAC register that pixel value i shows: itself in 256 colours, through the attribute palette in
// 16 (video BIOS 1007h).
uint8_t DacRegisterOf(uint32_t i) {
    if (bitCount == 8) return static_cast<uint8_t>(i);
    pc::Registers regs;
    regs.ax = 0x1007;
    regs.bl = static_cast<uint8_t>(i);
    pc::Intr(0x10, regs);
    return regs.bh;
}

void WritePalette() {
    for (uint32_t i = 0; i < colours; ++i) {
        pc::PortOut(pc::port::DacReadIndex, DacRegisterOf(i));
        const uint8_t red = pc::PortIn(pc::port::DacData), green = pc::PortIn(pc::port::DacData), blue = pc::PortIn(pc::port::DacData);
        palette[i] = {static_cast<uint8_t>(blue << ComponentShift), static_cast<uint8_t>(green << ComponentShift),
                      static_cast<uint8_t>(red << ComponentShift), 0};
    }
    rtl::BlockWrite(bmpFile, palette.data(), colours * EntryBytes);
}

// Rows go to the file in blocks of about this many bytes: a write per row would cost more than
// capturing it.
constexpr uint32_t WriteBlockBytes = 64 * 1024;

uint8_t* writeBlock = nullptr;
uint32_t writeBlockBytes = 0, writeBlockFill = 0;

void AllocateWriteBlock() {
    writeBlockBytes = std::max(WriteBlockBytes / rowBytes, 1u) * rowBytes;
    writeBlock = static_cast<uint8_t*>(rtl::GetMem(writeBlockBytes));
    writeBlockFill = 0;
}

void FlushWriteBlock() {
    rtl::BlockWrite(bmpFile, writeBlock, writeBlockFill);
    writeBlockFill = 0;
}

void FreeWriteBlock() {
    rtl::FreeMem(writeBlock, writeBlockBytes);
    writeBlock = nullptr;
    writeBlockBytes = 0;
}

// The next row's place in the block, which is written out first when it is full.
uint8_t* NextRow() {
    if (writeBlockFill == writeBlockBytes) FlushWriteBlock();
    uint8_t* row = writeBlock + writeBlockFill;
    writeBlockFill += rowBytes;
    return row;
}

// The low byte of each captured 16-bit value; the two buffers are apart, which lets the compiler
// move many at a time.
void NarrowRow(const uint8_t* __restrict captured, uint8_t* __restrict row, uint32_t count) {
    for (uint32_t c = 0; c < count; ++c) {
        uint16_t value;
        std::memcpy(&value, captured + 2 * size_t{c}, sizeof value);
        row[c] = static_cast<uint8_t>(value);
    }
}

// The padding carries what the screen holds to the region's right (0 beyond the surface), as the
// captured row does.
void WriteRow8(int32_t x, int32_t y) {
    graph::GetImage(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + rowBytes - 1),
                    static_cast<int16_t>(y), rowImage);
    NarrowRow(RowPixels(), NextRow(), rowBytes);
}

void WriteRow4(int32_t x, int32_t y) {
    uint8_t* row = NextRow();
    for (uint32_t b = 0; b < rowBytes; ++b) {
        const int32_t left = x + 2 * static_cast<int32_t>(b);
        row[b] = static_cast<uint8_t>(SurfacePixel(left, y) << 4 | SurfacePixel(left + 1, y));
    }
}

}  // namespace

void Load(const std::string& fileName, int32_t x, int32_t y, int32_t& width, int32_t& height) {
    rtl::Assign(bmpFile, fileName);
    rtl::Reset(bmpFile, 1);
    ReadHeaders();
    if (fileHeader.bfType != Signature) return Refuse(UnknownSignatureMessage, fileName);
    if (fileInfo.biSize != InfoHeaderBytes) return Refuse(InfoLengthMessage, fileName);
    width = fileInfo.biWidth;
    height = fileInfo.biHeight;
    if (!SelectDepth(fileInfo.biBitCount)) return Refuse(BitCountMessage, fileName);
    if (fileInfo.biCompression != 0) return Refuse(CompressionMessage, fileName);
    if (width < 1 || width > MaxBmpWidth) return Refuse(WidthMessage, fileName);
    if (height < 1) return Refuse(HeightMessage, fileName);
    if (!FitsCoordinates(x, width) || !FitsCoordinates(y, height)) return Refuse(LoadCoordinatesMessage, fileName);
    rowBytes = RowBytesFor(width);

    const uint32_t entries = TableEntriesInFile();
    rtl::BlockRead(bmpFile, palette.data(), entries * EntryBytes);
    ProgramPalette(entries);
    rtl::Seek(bmpFile, fileHeader.bfOffBits);

    DrawRows(x, y, width, height);
    rtl::Close(bmpFile);
}

void Save(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height) {
    const uint16_t maxColour = graph::GetMaxColor();
    if (!SelectDepth(maxColour == 15 ? 4 : maxColour == 255 ? 8 : 0)) return AddLog(UnsupportedModeMessage);
    if (width < 1 || height < 1) return AddLog(SaveRegionMessage);
    rowBytes = RowBytesFor(width);
    // Checked before the file is created, so that a refused call leaves an existing file as it was.
    if (!FitsCoordinates(x, RowColumns()) || !FitsCoordinates(y, height)) return AddLog(SaveRegionMessage);

    // The picture goes to a new temporary file that replaces the old one only when it is complete, so
    // that a failing write leaves the earlier picture as it was; its code is raised once the temporary
    // file is gone. The buffers are taken first: running out of memory creates nothing.
    FillHeaders(width, height);
    AllocateRowImage();
    AllocateWriteBlock();
    const int code = rtl::WriteReplacing(bmpFile, fileName, 1, [&] {
        WriteHeaders();
        WritePalette();
        for (int32_t r = height - 1; r >= 0; --r) {
            if (bitCount == 8) WriteRow8(x, y + r);
            else WriteRow4(x, y + r);
        }
        FlushWriteBlock();
    });
    FreeWriteBlock();
    FreeRowImage();
    if (code != 0) rtl::RunError(code);
}
