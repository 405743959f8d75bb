// Comparison of the emulated screen with a reference picture kept beside the
// tests. On a mismatch the actual screen (<name>.out.png) and a picture of
// the differing pixels in red (<name>.diff.png) are written next to the
// reference. With LOMI_UPDATE_REFERENCES=1 in the environment the reference
// is rewritten from the screen instead, to regenerate it on purpose.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace lomi::testing {

::testing::AssertionResult screenMatchesReference(const std::filesystem::path& reference);

// The same for a picture saved earlier (a screenshot of a key script).
::testing::AssertionResult pictureMatchesReference(const std::filesystem::path& picture,
                                                   const std::filesystem::path& reference);

}  // namespace lomi::testing
