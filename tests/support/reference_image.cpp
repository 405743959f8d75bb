/*
 * Turns the emulated screen, or a saved PNG, into RGB bytes and compares them with a reference
 * picture. Both public checks end in pictureMatches, which either rewrites the reference or
 * compares in steps: readable, same size, same pixels. Each failed step leaves the actual picture
 * at the path actualFile gives. The mode is read from the environment at each comparison, so a
 * test can switch it between two calls.
 */
#include "tests/support/reference_image.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "graphics/platform/pc.h"

namespace lomi::test_support {

Picture screenPicture() {
    const platform::Pc& screen = platform::pc();
    const platform::Frame frame = screen.renderScreen();
    const auto palette = screen.palette();
    Picture picture{frame.width, frame.height, {}};
    picture.rgb.reserve(frame.pixels.size() * 3);
    for (const std::uint8_t index : frame.pixels) {
        // The mask keeps the index within 16 palette entries. An entry holds red in bits 16 to 23,
        // green in 8 to 15 and blue in 0 to 7, so 0xFFFF55 is stored as FF, FF, 55.
        const std::uint32_t colour = palette[index & 15];
        picture.rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
        picture.rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
        picture.rgb.push_back(static_cast<std::uint8_t>(colour));
    }
    return picture;
}

namespace {

// Writes the picture as the actual file, making its folder first.
bool writeActual(const std::filesystem::path& file, const Picture& picture) {
    // A failure to make the folder is not reported here; the caller gets the result of the write.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return platform::writePng(file, picture);
}

::testing::AssertionResult pictureMatches(const Picture& actual, const std::filesystem::path& reference) {
    const char* update = std::getenv("LOMI_UPDATE_REFERENCES");
    // Only the exact text "1" rewrites; with another value, such as "0", the pictures are
    // compared.
    if (update != nullptr && std::string_view(update) == "1") {
        if (!platform::writePng(reference, actual))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "reference rewritten";
    }

    const std::filesystem::path out = actualFile(reference, ".out.png");
    const std::filesystem::path diffFile = actualFile(reference, ".diff.png");
    const char* howToAccept = " (LOMI_UPDATE_REFERENCES=1 makes it the reference)";
    Picture expected;
    // A missing reference is a failure and is not created on the spot. The actual picture is
    // written so that it can be looked at first.
    if (!readPicture(reference, expected)) {
        const bool written = writeActual(out, actual);
        return ::testing::AssertionFailure() << "cannot read the reference " << reference << "; the screen is "
                                             << (written ? "in " + out.string() : "not written") << howToAccept;
    }
    // Sizes are settled before the pixel loop, which reads both pictures at the same offsets. No
    // picture of differences is made here, since the pixels would not correspond.
    if (expected.width != actual.width || expected.height != actual.height) {
        const bool written = writeActual(out, actual);
        return ::testing::AssertionFailure()
               << "the screen is " << actual.width << " x " << actual.height << ", the reference " << reference << " "
               << expected.width << " x " << expected.height << "; the screen is "
               << (written ? "in " + out.string() : "not written") << howToAccept;
    }

    Picture diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.rgb.size())};
    long differing = 0;
    // Each step covers the three bytes of one pixel, so a pixel that differs in all three colours
    // still counts once.
    for (std::size_t p = 0; p + 2 < actual.rgb.size(); p += 3) {
        const bool same = actual.rgb[p] == expected.rgb[p] && actual.rgb[p + 1] == expected.rgb[p + 1] &&
                          actual.rgb[p + 2] == expected.rgb[p + 2];
        if (!same) ++differing;
        // Unchanged pixels are dimmed so that the red ones stand out.
        for (std::size_t c = 0; c < 3; ++c)
            diff.rgb[p + c] = same ? static_cast<std::uint8_t>(actual.rgb[p + c] / 4) : (c == 0 ? 255 : 0);
    }
    if (differing == 0) {
        // Pictures of an earlier failure would only mislead now.
        std::error_code ignored;
        // Finding nothing to remove is the usual case, and an error is dropped so that tidying up
        // cannot turn a match into a failure.
        std::filesystem::remove(out, ignored);
        std::filesystem::remove(diffFile, ignored);
        return ::testing::AssertionSuccess();
    }
    // The message names both files only when both were written; if the first write fails, the
    // second is not tried.
    const bool written = writeActual(out, actual) && writeActual(diffFile, diff);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << reference << "; "
                                         << (written ? "see " + out.string() + " and " + diffFile.string()
                                                     : std::string("the pictures could not be written"))
                                         << howToAccept;
}

}  // namespace

std::filesystem::path actualFile(const std::filesystem::path& reference, std::string_view suffix) {
    std::filesystem::path file = reference;
    file.replace_extension(suffix);
    // Normalising first folds away a ".." inside the path, so that a ".." at the start of the
    // relative path can only mean a file outside the source tree. An empty result means that no
    // relative path could be formed.
    const std::filesystem::path inSource = file.lexically_normal().lexically_relative(LOMI_SOURCE_DIR);
    if (inSource.empty() || *inSource.begin() == "..") return file;
    return std::filesystem::path(LOMI_BINARY_DIR) / "test-output" / inSource;
}

std::filesystem::path referencePicture(std::string_view name) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path source = test != nullptr ? test->file() : "";
    // The compiler may have been given a relative path for the test's source. It is taken from the
    // source tree, not from the directory the test runs in.
    if (source.is_relative()) source = std::filesystem::path(LOMI_SOURCE_DIR) / source;
    return source.parent_path() / "references" / name;
}

::testing::AssertionResult screenMatchesReference(const std::filesystem::path& reference) {
    return pictureMatches(screenPicture(), reference);
}

::testing::AssertionResult pictureMatchesReference(const std::filesystem::path& picture,
                                                   const std::filesystem::path& reference) {
    Picture actual;
    // Fails before the update mode is looked at, so an unreadable picture cannot overwrite the
    // reference.
    if (!readPicture(picture, actual)) return ::testing::AssertionFailure() << "cannot read the picture " << picture;
    return pictureMatches(actual, reference);
}

}  // namespace lomi::test_support
