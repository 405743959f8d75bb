/*
 * Reads PNG files into packed RGB memory and writes RGB or 16-colour indexed pictures through
 * libpng's simplified interface. Both writers check that the buffer matches the dimensions,
 * describe it in a png_image and share one helper, which encodes everything in memory before the
 * file is touched. Failures reported by libpng or by the file write come back as false.
 */
#include "graphics/platform/png_file.h"

#include <png.h>

#include <span>

#include "graphics/platform/host_files.h"

namespace lomi::platform {
namespace {

// Encodes in memory, then writes the file whole (see host_files.h).
bool writeImage(const std::filesystem::path& file, png_image& image, const void* pixels, const void* colourMap) {
    // The first call has no output buffer and only computes the encoded size. The second stores
    // the byte count it used in `size`, so the file gets that many bytes.
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, colourMap)) {
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colourMap)) {
        png_image_free(&image);
        return false;
    }
    return writeFileReplacing(file, std::span<const std::uint8_t>(bytes.data(), size));
}

// libpng gets bare pointers and cannot see a buffer's length, so a mismatch must stop here.
// Widening comes before the multiplication to avoid int overflow; 640 x 480 indexed pixels need
// exactly 307200 bytes.
bool sizeFits(int width, int height, std::size_t bytes, std::size_t bytesPerPixel) {
    return width > 0 && height > 0 &&
           bytes == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel;
}

}  // namespace

std::uint32_t Picture::colour(int x, int y) const {
    // Rows have no padding: in a picture 640 wide, pixel (1, 2) starts at 3 * (2 * 640 + 1) =
    // 3843.
    const std::size_t p =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    return std::uint32_t{rgb[p]} << 16 | std::uint32_t{rgb[p + 1]} << 8 | rgb[p + 2];
}

bool readPng(const std::filesystem::path& file, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    // Must be set before PNG_IMAGE_SIZE, which derives the buffer size from the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Assigned only after a complete read, so a failed one leaves the caller's picture unchanged.
    picture = {static_cast<int>(image.width), static_cast<int>(image.height), std::move(rgb)};
    return true;
}

bool writePng(const std::filesystem::path& file, const Picture& picture) {
    if (!sizeFits(picture.width, picture.height, picture.rgb.size(), 3)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return writeImage(file, image, picture.rgb.data(), nullptr);
}

bool writeIndexedPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> pixels,
                     const std::array<std::uint32_t, 16>& palette) {
    if (!sizeFits(width, height, pixels.size(), 1)) return false;
    std::array<std::uint8_t, 16 * 3> colourMap{};
    // libpng takes the map as separate R, G, B bytes: 0xAA5500 becomes AA, 55, 00.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colourMap[3 * i] = static_cast<std::uint8_t>(palette[i] >> 16);
        colourMap[3 * i + 1] = static_cast<std::uint8_t>(palette[i] >> 8);
        colourMap[3 * i + 2] = static_cast<std::uint8_t>(palette[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    return writeImage(file, image, pixels.data(), colourMap.data());
}

}  // namespace lomi::platform
