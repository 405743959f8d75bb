// PNG files read and written in one place: the PC's screenshot and the tests'
// reference pictures use the same code.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace lomi::platform {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes per pixel, row by row

    // 0xRRGGBB of the pixel; the caller keeps (x, y) inside the picture.
    std::uint32_t colour(int x, int y) const;
};

// Reads a PNG file as RGB; false when it is missing or not a readable PNG.
[[nodiscard]] bool readPng(const std::filesystem::path& file, Picture& picture);

// Writes the picture as an RGB PNG.
[[nodiscard]] bool writePng(const std::filesystem::path& file, const Picture& picture);

// Writes width * height palette indices (0-15) as a PNG with the 16 colours
// 0xRRGGBB of `palette` as its colour map.
[[nodiscard]] bool writeIndexedPng(const std::filesystem::path& file, int width, int height,
                                   std::span<const std::uint8_t> pixels, const std::array<std::uint32_t, 16>& palette);

}  // namespace lomi::platform
