// The PNG encoder and the display picture writer. See png.h.
#include "platform/host/png.h"

#include <png.h>

#include <array>
#include <csetjmp>

#include "platform/host/display_view.h"
#include "platform/host/host_files.h"

namespace host {

namespace {

void AppendBytes(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

// What libpng needs besides the pixels: the colour type and, for palette images, the colours.
struct Layout {
    uint32_t width, height;
    int colourType;
    size_t bytesPerPixel;
    const png_color* palette;
    int colours;
};

// libpng reports its errors by longjmp, so this frame holds nothing that needs a destructor: the
// output vector and the row pointers belong to the caller.
bool Encode(const Layout& layout, const uint8_t* pixels, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, layout.width, layout.height, 8, layout.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) {
        png_set_PLTE(png, info, layout.palette, layout.colours);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);  // filters do not help indices
    }
    png_write_info(png, info);
    const size_t rowBytes = size_t{layout.width} * layout.bytesPerPixel;
    for (uint32_t y = 0; y < layout.height; ++y) png_write_row(png, pixels + y * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<uint8_t> EncodeOrEmpty(const Layout& layout, const uint8_t* pixels) {
    std::vector<uint8_t> out;
    if (!Encode(layout, pixels, out)) out.clear();
    return out;
}

// A palette image of `count` colours (1 to 256) appended to `out`.
bool EncodePaletteInto(uint32_t width, uint32_t height, const Rgb* palette, size_t count, const uint8_t* indices,
                       std::vector<uint8_t>& out) {
    std::array<png_color, 256> colours{};
    for (size_t i = 0; i < count; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    return Encode({width, height, PNG_COLOR_TYPE_PALETTE, 1, colours.data(), int(count)}, indices, out);
}

}  // namespace

std::vector<uint8_t> EncodePalettePng(uint32_t width, uint32_t height, const std::vector<Rgb>& palette,
                                      const uint8_t* indices) {
    std::vector<uint8_t> out;
    if (!EncodePaletteInto(width, height, palette.data(), palette.size(), indices, out)) out.clear();
    return out;
}

std::vector<uint8_t> EncodeRgbPng(uint32_t width, uint32_t height, const uint8_t* rgb) {
    return EncodeOrEmpty({width, height, PNG_COLOR_TYPE_RGB, 3, nullptr, 0}, rgb);
}

// The display's pixels and their PNG file, kept from one picture to the next. A program that takes a
// picture now and then would otherwise allocate and free a few hundred kilobytes each time, and the C
// allocator, once such a block has come back, keeps the next one of that size in the heap for good:
// the resident set would grow by it at the second picture. Kept, it is taken once, at the first.
struct PictureBuffers {
    std::vector<uint8_t> indices, file;
};

PictureBuffers& KeptPictureBuffers() {
    static PictureBuffers buffers;
    return buffers;
}

bool WriteDisplayPng(const std::string& path, std::string& error) {
    const DisplayView view = CurrentDisplayView();
    PictureBuffers& buffers = KeptPictureBuffers();
    buffers.indices.resize(size_t{view.width} * view.height);
    PackPixels(view, buffers.indices.data());
    buffers.file.clear();
    if (!EncodePaletteInto(view.width, view.height, view.colours.data(), view.colours.size(), buffers.indices.data(),
                           buffers.file)) {
        error = path + ": the picture could not be encoded";
        return false;
    }
    return ReplaceFile(path, buffers.file.data(), buffers.file.size(), error);
}

}  // namespace host
