// Comparison of the emulated screen with a reference picture kept beside the
// tests. On a mismatch the actual picture (<name>.out.png) and one of the
// differing pixels in red (<name>.diff.png) are written to the build tree (see
// actualFile), and the failure says how many pixels differ; a match removes
// those two again. With LOMI_UPDATE_REFERENCES=1 in the environment the
// reference is rewritten instead, to regenerate it on purpose.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "graphics/platform/png_file.h"

namespace lomi::test_support {

using platform::Picture;

// Reads a PNG file as RGB; false when it is missing or not a readable PNG.
[[nodiscard]] inline bool readPicture(const std::filesystem::path& file, Picture& picture) {
    return platform::readPng(file, picture);
}

// Where a test writes what it got instead of a reference file: for a
// reference in the source tree, the same path below test-output/ of the build
// tree, with the reference's extension replaced by `suffix`
// (output/tests/references/t.dxf gives BUILD/test-output/output/tests/
// references/t.out.dxf for ".out.dxf"); for any other reference, the file
// beside it. The folder is not made here.
std::filesystem::path actualFile(const std::filesystem::path& reference, std::string_view suffix);

// The installed PC's screen in the colours of its palette.
Picture screenPicture();

// The reference picture `name` in the "references" folder beside the source
// file of the running test.
std::filesystem::path referencePicture(std::string_view name);

::testing::AssertionResult screenMatchesReference(const std::filesystem::path& reference);

// The same for a picture saved earlier (a screenshot of a key script).
::testing::AssertionResult pictureMatchesReference(const std::filesystem::path& picture,
                                                   const std::filesystem::path& reference);

}  // namespace lomi::test_support
