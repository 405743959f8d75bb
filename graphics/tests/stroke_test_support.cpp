#include "graphics/tests/stroke_test_support.h"

#include <png.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "graphics/layout.h"

namespace lomi::graphics::test {

std::filesystem::path deliveredDriveRoot() { return std::filesystem::path(LOMI_DRIVE_DIR).parent_path(); }

HeadlessScreen::HeadlessScreen(std::string keyScript, std::filesystem::path driveRoot) {
    previous_ = platform::installPc(platform::makeHeadlessPc({std::move(keyScript), "vga", std::move(driveRoot)}));
    EXPECT_TRUE(startGraphicsMode());
    EXPECT_EQ(layout().nx, 640);
    EXPECT_EQ(layout().ny, 480);
}

HeadlessScreen::~HeadlessScreen() { platform::installPc(std::move(previous_)); }

platform::Frame HeadlessScreen::frame() const { return platform::pc().renderScreen(); }

long HeadlessScreen::differingPixels(const platform::Frame& a, const platform::Frame& b) {
    if (a.width != b.width || a.height != b.height) return static_cast<long>(a.pixels.size() + b.pixels.size());
    long count = 0;
    for (std::size_t k = 0; k < a.pixels.size(); ++k) count += a.pixels[k] != b.pixels[k];
    return count;
}

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes per pixel
};

Picture screenPicture() {
    const platform::Pc& screen = platform::pc();
    const platform::Frame frame = screen.renderScreen();
    const auto palette = screen.palette();
    Picture picture{frame.width, frame.height, {}};
    picture.rgb.reserve(frame.pixels.size() * 3);
    for (const std::uint8_t index : frame.pixels) {
        const std::uint32_t colour = palette[index & 15];
        picture.rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
        picture.rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
        picture.rgb.push_back(static_cast<std::uint8_t>(colour));
    }
    return picture;
}

bool readPng(const std::filesystem::path& file, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool writePng(const std::filesystem::path& file, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, file.string().c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

std::filesystem::path besideReference(const std::filesystem::path& reference, std::string_view suffix) {
    std::filesystem::path sibling = reference;
    sibling.replace_extension(std::string(suffix) + ".png");
    return sibling;
}

}  // namespace

::testing::AssertionResult matchesReference(const std::filesystem::path& reference) {
    const Picture actual = screenPicture();
    const char* update = std::getenv("LOMI_UPDATE_REFERENCES");
    if (update && std::string_view(update) == "1") {
        if (!writePng(reference, actual)) return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "reference rewritten";
    }
    Picture expected;
    const bool readable = readPng(reference, expected);
    long differing = 0;
    Picture diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.rgb.size(), 0)};
    if (readable && expected.width == actual.width && expected.height == actual.height) {
        for (std::size_t p = 0; p < actual.rgb.size(); p += 3) {
            const bool same = actual.rgb[p] == expected.rgb[p] && actual.rgb[p + 1] == expected.rgb[p + 1] &&
                              actual.rgb[p + 2] == expected.rgb[p + 2];
            if (same) {
                // Matching pixels are shown dimmed so the red differences stand out.
                for (int c = 0; c < 3; ++c) diff.rgb[p + c] = static_cast<std::uint8_t>(actual.rgb[p + c] / 4);
            } else {
                ++differing;
                diff.rgb[p] = 255;
            }
        }
        if (differing == 0) return ::testing::AssertionSuccess();
    }
    const auto out = besideReference(reference, ".out");
    writePng(out, actual);
    if (readable) writePng(besideReference(reference, ".diff"), diff);
    auto failure = ::testing::AssertionFailure();
    if (!readable) failure << "cannot read the reference " << reference;
    else if (expected.width != actual.width || expected.height != actual.height)
        failure << "reference is " << expected.width << " x " << expected.height << ", screen " << actual.width
                << " x " << actual.height;
    else failure << differing << " pixels differ from " << reference;
    return failure << "; screen written to " << out
                   << " (run with LOMI_UPDATE_REFERENCES=1 to accept it as the new reference)";
}

}  // namespace lomi::graphics::test
