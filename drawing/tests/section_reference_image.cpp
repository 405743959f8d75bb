/*
 * Reduces two kinds of picture, the emulated screen and a PNG saved earlier, to the same packed
 * RGB buffer and compares that buffer byte for byte with a reference PNG. Both public functions
 * only obtain the picture and then hand it to imageMatchesReference, which is declared ahead of
 * them and defined at the end. That function either overwrites the reference or compares with it,
 * and the pictures it leaves behind take their names from the reference path.
 */
#include "drawing/tests/section_reference_image.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/platform/pc.h"

namespace lomi::testing {
namespace {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, row by row
};

// Returns false when the file can't be opened or decoded. After a decoding failure the image may
// already hold the size and a zeroed buffer, so use it only when the result is true.
bool readPng(const std::filesystem::path& file, RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
    // The format is set after the header is read and before PNG_IMAGE_SIZE is used: libpng then
    // converts any file to 3 bytes per pixel, and the buffer size is computed for that format.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

bool writePng(const std::filesystem::path& file, const RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that rows follow each other without padding, so rgb must
    // hold width * height * 3 bytes.
    return png_image_write_to_file(&png, file.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

RgbImage screenImage() {
    const platform::Frame frame = platform::pc().renderScreen();
    const auto palette = platform::pc().palette();
    RgbImage image{frame.width, frame.height, {}};
    image.rgb.reserve(frame.pixels.size() * 3);
    for (const std::uint8_t index : frame.pixels) {
        // The mask keeps the index within 16 palette entries. Each entry is packed as 0xRRGGBB, so
        // 0x55AAFF gives the bytes 55, AA, FF.
        const std::uint32_t colour = palette[index & 15];
        image.rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
        image.rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
        image.rgb.push_back(static_cast<std::uint8_t>(colour));
    }
    return image;
}

std::filesystem::path beside(const std::filesystem::path& reference, const char* suffix) {
    std::filesystem::path result = reference;
    // Only the last extension is replaced: title.png with .out.png becomes title.out.png.
    result.replace_extension(suffix);
    return result;
}

::testing::AssertionResult imageMatchesReference(const RgbImage& actual, const std::filesystem::path& reference);

}  // namespace

::testing::AssertionResult screenMatchesReference(const std::filesystem::path& reference) {
    return imageMatchesReference(screenImage(), reference);
}

::testing::AssertionResult pictureMatchesReference(const std::filesystem::path& picture,
                                                   const std::filesystem::path& reference) {
    RgbImage actual;
    if (!readPng(picture, actual)) return ::testing::AssertionFailure() << "cannot read " << picture;
    return imageMatchesReference(actual, reference);
}

namespace {

::testing::AssertionResult imageMatchesReference(const RgbImage& actual, const std::filesystem::path& reference) {
    const char* update = std::getenv("LOMI_UPDATE_REFERENCES");
    // Only the exact value 1 rewrites the reference; unset, empty or any other text compares.
    if (update != nullptr && std::string(update) == "1") {
        if (!writePng(reference, actual)) return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess();
    }

    const std::filesystem::path out = beside(reference, ".out.png");
    RgbImage expected;
    if (!readPng(reference, expected)) {
        writePng(out, actual);
        return ::testing::AssertionFailure() << "no readable reference " << reference << "; the screen is in "
                                             << out << " (LOMI_UPDATE_REFERENCES=1 writes the reference)";
    }
    // Equal sizes are a precondition of the loop below, which indexes both buffers with one
    // offset. No .diff.png is written here.
    if (expected.width != actual.width || expected.height != actual.height) {
        writePng(out, actual);
        return ::testing::AssertionFailure() << "screen is " << actual.width << " x " << actual.height
                                             << ", reference " << expected.width << " x " << expected.height;
    }

    RgbImage diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.rgb.size())};
    long differing = 0;
    for (std::size_t p = 0; p + 2 < actual.rgb.size(); p += 3) {
        // There is no tolerance: one channel off by 1 makes the pixel differ, and it counts once
        // however many channels differ.
        const bool same = std::memcmp(&actual.rgb[p], &expected.rgb[p], 3) == 0;
        if (!same) ++differing;
        // Unchanged pixels are dimmed so that the red ones stand out.
        diff.rgb[p] = same ? actual.rgb[p] / 4 : 255;
        diff.rgb[p + 1] = same ? actual.rgb[p + 1] / 4 : 0;
        diff.rgb[p + 2] = same ? actual.rgb[p + 2] / 4 : 0;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    writePng(out, actual);
    writePng(beside(reference, ".diff.png"), diff);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << reference << "; see " << out
                                         << " and the .diff.png beside it";
}

}  // namespace

}  // namespace lomi::testing
