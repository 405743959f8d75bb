// The shared test support: a directory per test, reference pictures and
// parameter names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/platform/pc.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_names.h"

namespace lomi::test_support {
namespace {

namespace fs = std::filesystem;

// The inner block ends the life of both directories before the last two checks, so their paths are
// copied out first. An expectation that fails inside the block would keep the directories, and
// those checks would then fail too.
TEST(TestDirectory, IsFreshOwnAndGoneAfterAPassingTest) {
    fs::path first, second;
    {
        const TestDirectory a;
        // The second directory of the same test gets "-2" at the end of its name.
        const TestDirectory b;
        first = a.path();
        second = b.path();
        EXPECT_TRUE(fs::is_directory(first));
        EXPECT_TRUE(fs::is_empty(first));
        EXPECT_NE(first, second);
        const std::string name = first.filename().string();
        EXPECT_NE(name.find(std::to_string(::getpid())), std::string::npos) << name;
        EXPECT_NE(name.find("TestDirectory.IsFreshOwnAndGoneAfterAPassingTest"), std::string::npos) << name;
        // Leaves a file behind, so that the removal has to cope with a directory that is not
        // empty.
        std::ofstream(a / "file.txt") << "x";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(TestName, KeepsLettersAndDigitsOnly) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"Up Enter", "UpEnter"},           {"E10.3", "E10_3"}, {"-1.235E+03", "Minus1_235E03"},
        {"Wplx [cm3]", "WplxCm3"},         {"    ", "Empty"},  {"already_named", "AlreadyNamed"},
        {"\"x\" key:0,0x4D", "XKey00x4D"},
    };
    // In the last row the quotes, space, colon and comma each start a new word. The x of 0x4D
    // stays small because the 0 before it has already begun the word.
    for (const auto& c : cases) EXPECT_EQ(testName(c.text), c.name) << c.text;
}

// A headless VGA screen with a yellow rectangle, and a scratch reference.
class ReferencePicture : public ::testing::Test {
protected:
    // Keeps the PC that was installed before, for TearDown to put back. The yellow rectangle
    // includes both corners, so it is 20 x 10 pixels.
    void SetUp() override {
        previous_ = platform::installPc(platform::makeHeadlessPc({.keyScript = "", .adapter = "vga"}));
        ASSERT_NE(platform::pc().setVideoMode(platform::mode::vga16), 0);
        paint(10, 10, 29, 19, 14);
    }
    void TearDown() override {
        // Cleared here as well, so that no later test in this process rewrites its reference by
        // mistake.
        unsetenv("LOMI_UPDATE_REFERENCES");
        platform::installPc(std::move(previous_));
    }

    static void paint(int x1, int y1, int x2, int y2, int colour) {
        platform::pc().setColour(colour);
        platform::pc().rectangle(platform::Fill::Interior, x1, y1, x2, y2);
    }
    // Turns the update mode on for one comparison only; the calls after it compare again. The last
    // argument of setenv replaces a value that is already set.
    static ::testing::AssertionResult updating(const fs::path& reference) {
        setenv("LOMI_UPDATE_REFERENCES", "1", 1);
        auto result = screenMatchesReference(reference);
        unsetenv("LOMI_UPDATE_REFERENCES");
        return result;
    }

    const TestDirectory scratch_;
    // Built from scratch_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const fs::path reference_ = scratch_ / "screen.png";
    std::unique_ptr<platform::Pc> previous_;
};

TEST_F(ReferencePicture, UpdateWritesTheReferenceThatThenMatches) {
    ASSERT_TRUE(updating(reference_));
    EXPECT_TRUE(screenMatchesReference(reference_));
    EXPECT_FALSE(fs::exists(scratch_ / "screen.out.png"));
    // A screenshot taken by the platform compares like the screen itself.
    ASSERT_TRUE(platform::pc().savePng(scratch_ / "shot.png"));
    EXPECT_TRUE(pictureMatchesReference(scratch_ / "shot.png", reference_));
}

TEST_F(ReferencePicture, MismatchCountsThePixelsAndWritesTheScreenAndTheDifferences) {
    ASSERT_TRUE(updating(reference_));
    paint(100, 100, 104, 101, 12);  // 5 x 2 pixels more
    // The reference was written before the second rectangle was painted, so exactly that rectangle
    // differs.
    const ::testing::AssertionResult result = screenMatchesReference(reference_);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("10 pixels differ"), std::string::npos) << result.message();

    Picture reference, out, diff;
    ASSERT_TRUE(readPicture(reference_, reference));
    ASSERT_TRUE(readPicture(scratch_ / "screen.out.png", out));
    ASSERT_TRUE(readPicture(scratch_ / "screen.diff.png", diff));
    EXPECT_EQ(out.rgb, screenPicture().rgb);
    EXPECT_EQ(reference.colour(100, 100), 0u);  // the reference is left alone
    // Counted over the whole picture, so that a red pixel outside the rectangle would be noticed
    // too.
    int red = 0;
    for (int y = 0; y < diff.height; ++y)
        for (int x = 0; x < diff.width; ++x) red += diff.colour(x, y) == 0xFF0000;
    EXPECT_EQ(red, 10);
    EXPECT_EQ(diff.colour(102, 101), 0xFF0000u);
    // Colour 14 is 0xFFFF55 and each part is divided by 4 without the remainder: 255 gives 63
    // (0x3F) and 85 gives 21 (0x15).
    EXPECT_EQ(diff.colour(20, 15), 0x3F3F15u);  // unchanged yellow, dimmed
}

TEST_F(ReferencePicture, AMatchRemovesThePicturesOfAnEarlierMismatch) {
    ASSERT_TRUE(updating(reference_));
    paint(100, 100, 104, 101, 12);
    ASSERT_FALSE(screenMatchesReference(reference_));
    // Both files must exist at this point, or their absence at the end would not show that the
    // match removed them.
    ASSERT_TRUE(fs::exists(scratch_ / "screen.out.png"));
    ASSERT_TRUE(fs::exists(scratch_ / "screen.diff.png"));
    paint(100, 100, 104, 101, 0);  // back as the reference has it
    EXPECT_TRUE(screenMatchesReference(reference_));
    EXPECT_FALSE(fs::exists(scratch_ / "screen.out.png"));
    EXPECT_FALSE(fs::exists(scratch_ / "screen.diff.png"));
}

// What a test got instead of a reference of the source tree goes to the
// build tree, so that a failing run leaves the sources as they were.
TEST(ActualFiles, OfSourceReferencesGoToTheBuildTree) {
    // The path below the source tree is kept under test-output, and only the extension changes,
    // from .dxf to .out.dxf.
    EXPECT_EQ(actualFile(fs::path(LOMI_SOURCE_DIR) / "output/tests/references/t.dxf", ".out.dxf"),
              fs::path(LOMI_BINARY_DIR) / "test-output/output/tests/references/t.out.dxf");
    // The detour through ".." must be gone from the result, or the same reference could have two
    // output paths.
    EXPECT_EQ(actualFile(fs::path(LOMI_SOURCE_DIR) / "graphics/tests/references/../references/a.png", ".diff.png"),
              fs::path(LOMI_BINARY_DIR) / "test-output/graphics/tests/references/a.diff.png");
    // A reference elsewhere (a scratch one) keeps its actual file beside it.
    const TestDirectory scratch;
    EXPECT_EQ(actualFile(scratch / "screen.png", ".out.png"), scratch / "screen.out.png");
}

TEST(ReferencePictures, LieInTheReferencesFolderBesideTheTestsSource) {
    // The name is looked up through the running test, whose source is this file, so __FILE__ leads
    // to the same folder.
    EXPECT_EQ(referencePicture("a.png"), fs::path(__FILE__).parent_path() / "references" / "a.png");
}

// Covers both kinds of missing file: first the reference, then the picture to compare.
TEST_F(ReferencePicture, MissingReferenceOrPictureFails) {
    EXPECT_FALSE(screenMatchesReference(reference_));
    EXPECT_TRUE(fs::exists(scratch_ / "screen.out.png"));  // to look at, or to accept
    EXPECT_FALSE(fs::exists(reference_));
    // The second path exists by now, written by the comparison above, so the failure comes from
    // the missing picture alone.
    EXPECT_FALSE(pictureMatchesReference(scratch_ / "none.png", scratch_ / "screen.out.png"));
}

TEST_F(ReferencePicture, OtherSizeFails) {
    ASSERT_TRUE(updating(reference_));
    // The reference keeps the size of the vga16 screen, while the screen now has that of ega16.
    // The comparison stops at the sizes, and its message begins with the size of the screen.
    ASSERT_NE(platform::pc().setVideoMode(platform::mode::ega16), 0);
    const ::testing::AssertionResult result = screenMatchesReference(reference_);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("640 x 350"), std::string::npos) << result.message();
}

}  // namespace
}  // namespace lomi::test_support
