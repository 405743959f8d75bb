/*
 * Checks stroke text by the pixels it leaves on a headless screen, the status that the call
 * returns and the colour that stays set. Several tests draw the same picture in two ways and
 * expect no differing pixel, so they hold whatever the glyphs look like; the last one compares
 * with a stored picture. The font tests work on the raw image: a table of two-byte offsets, then
 * for a glyph a count byte and four bytes a stroke. A loaded font is kept, so the test that swaps
 * font files unloads it before each new screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/layout.h"
#include "graphics/stroke_font.h"
#include "graphics/tests/stroke_test_support.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_names.h"

namespace lomi::graphics {
namespace {

using test::HeadlessScreen;

constexpr int white = 15;
constexpr int background = 0;

// The scale comes from the current layout, so a HeadlessScreen must be built first. The status is
// 0 when the font could be used and 1 when it was refused.
int draw(std::string_view text, double x, double y, int colour, double size, double angle = 0, int alignment = 0) {
    return drawStrokeText(strokeFontFile, text, x, y, colour, size, layout().xs, layout().ys, angle, alignment);
}

// A file that cannot be opened gives an empty vector, not an error, so callers check the image
// before they index it.
std::vector<std::uint8_t> deliveredFont() {
    std::ifstream in(std::filesystem::path(LOMI_DRIVE_DIR) / "varno.fnt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using StrokeText = ::testing::Test;

TEST_F(StrokeText, DeliveredFontIsSoundAndCoversEveryCode) {
    const auto font = deliveredFont();
    // Stops the test here, since the loop below follows offsets taken from the image and could
    // read past the end of a damaged one.
    ASSERT_TRUE(strokeFontImageIsSound(font)) << "varno.fnt missing or damaged (" << font.size() << " bytes)";
    // Every printable glyph except the blank has strokes.
    for (int code = strokeFontFirstCode + 1; code <= strokeFontLastCode; ++code) {
        const int k = code - strokeFontFirstCode;
        // The low byte comes first: the bytes 0x7C 0x01 give 0x17C = 380. The byte at that offset
        // is the glyph's stroke count.
        const std::size_t offset = font[2 * k] | (font[2 * k + 1] << 8);
        EXPECT_GT(font[offset], 0) << "glyph " << code << " is empty";
    }
}

struct EraseCase {
    const char* text;
    double size;
    double angle;
    int alignment;
};

// gtest finds this through the argument's namespace and shows the text in its messages instead of
// the bytes of the struct.
void PrintTo(const EraseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DrawingAgain : public StrokeText, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(DrawingAgain, InTheBackgroundColourErasesTheText) {
    const EraseCase& c = GetParam();
    HeadlessScreen screen;
    const auto before = screen.frame();
    ASSERT_EQ(draw(c.text, 320, 240, white, c.size, c.angle, c.alignment), 0);
    // Without this check a call that draws nothing would pass the erasing check as well.
    EXPECT_GT(HeadlessScreen::differingPixels(before, screen.frame()), 0) << "nothing drawn";
    // All arguments but the colour stay the same, so that the second drawing covers exactly the
    // pixels of the first.
    ASSERT_EQ(draw(c.text, 320, 240, background, c.size, c.angle, c.alignment), 0);
    EXPECT_EQ(HeadlessScreen::differingPixels(before, screen.frame()), 0);
    EXPECT_EQ(platform::pc().colour(), background);
}

INSTANTIATE_TEST_SUITE_P(Texts, DrawingAgain,
                         ::testing::Values(EraseCase{"B = 120.5 mm", 80, 0, 0}, EraseCase{"Wplx [cm3]", 50, 0, 0},
                                           EraseCase{"tw 8.0 g", 17.5, 0, 1}, EraseCase{"Iy@#%&", 60, 30, 0},
                                           EraseCase{"centred", 40, -90, 1}),
                         [](const auto& info) { return test_support::testName(info.param.text); });

// Drawing "AB" must equal drawing "A", then "B" one advance (640 / size
// pixels at xs = 1) further right.
TEST_F(StrokeText, EachCharacterAdvancesOneCell) {
    // The advances are 8, 10.67 and 12.8 pixels. The fractions catch an advance rounded for each
    // character: at size 50 the "g" starts at 125.6, while two rounded steps of 13 would put it at
    // 126.
    for (const double size : {80.0, 60.0, 50.0}) {
        HeadlessScreen together;
        draw("A4g", 100, 200, white, size);
        // Taken before the second screen is installed, since frame() shows the PC that is current
        // at the time of the call.
        const auto joined = together.frame();
        HeadlessScreen apart;
        const double advance = 640 / size;
        draw("A", 100, 200, white, size);
        draw("4", 100 + advance, 200, white, size);
        draw("g", 100 + 2 * advance, 200, white, size);
        EXPECT_EQ(HeadlessScreen::differingPixels(joined, apart.frame()), 0) << "size " << size;
    }
}

TEST_F(StrokeText, CentringPutsTheMiddleOfTheTextOnThePoint) {
    HeadlessScreen centred;
    // Alignment 1 centres the text without the 10 units that follow its last character: 50 units
    // are 13.33 pixels, so it starts at 313.33.
    draw("HH", 320, 200, white, 80, 0, 1);
    const auto fromCentre = centred.frame();
    HeadlessScreen started;
    // (30 * 2 - 10) / 2 = 25 font units of 8/30 pixel each.
    draw("HH", 320 - 25 * 8.0 / 30, 200, white, 80);
    EXPECT_EQ(HeadlessScreen::differingPixels(fromCentre, started.frame()), 0);
}

TEST_F(StrokeText, CodesOutsideTheFontShowTheAtSign) {
    HeadlessScreen replaced;
    // 0x82 is negative where char is signed, 0x7F follows '~' and 0x1F precedes the blank. Each
    // still takes one cell, so the line matches three at signs.
    draw("x\x82\x7F\x1F", 50, 100, white, 50);
    const auto withStrangers = replaced.frame();
    HeadlessScreen plain;
    draw("x@@@", 50, 100, white, 50);
    EXPECT_EQ(HeadlessScreen::differingPixels(withStrangers, plain.frame()), 0);
}

TEST_F(StrokeText, FontIsLoadedOnceAndKept) {
    const test_support::TestDirectory scratch;
    const auto drive = scratch / "drive";
    std::filesystem::create_directories(drive / "varno");
    // A copy, because the test deletes the drive that it loads from.
    std::filesystem::copy_file(std::filesystem::path(LOMI_DRIVE_DIR) / "varno.fnt", drive / "varno" / "varno.fnt",
                               std::filesystem::copy_options::overwrite_existing);
    HeadlessScreen screen("", drive);
    EXPECT_EQ(draw("", 10, 10, 3, 80), 0);  // the empty text loads the font
    EXPECT_EQ(platform::pc().colour(), 3);
    // With the file gone a second load would fail, so status 0 below shows that the font came from
    // memory.
    std::filesystem::remove_all(drive);
    EXPECT_EQ(draw("still here", 10, 100, white, 80), 0);
}

// A damaged font file is refused as a whole: status 1, nothing drawn.
struct Damage {
    const char* what;
    // Changes a copy of the sound image in place and may also alter its length.
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

// Holds 16 bits, so an offset above 65535 would lose its upper part.
void setOffset(std::vector<std::uint8_t>& font, int code, std::size_t offset) {
    const int k = code - strokeFontFirstCode;
    font[2 * k] = static_cast<std::uint8_t>(offset);
    font[2 * k + 1] = static_cast<std::uint8_t>(offset >> 8);
}

// Needs an image whose table is still whole, so a damage calls it before it shortens anything.
std::size_t offsetOf(const std::vector<std::uint8_t>& font, int code) {
    const int k = code - strokeFontFirstCode;
    return font[2 * k] | (font[2 * k + 1] << 8);
}

TEST_F(StrokeText, DamagedFontDrawsNothingAndReportsIt) {
    const std::vector<Damage> damages = {
        {"offset past the end", [](auto& f) { setOffset(f, 'z', f.size()); }},
        {"offset into the table", [](auto& f) { setOffset(f, 'A', 10); }},
        {"last glyph's strokes run past the end", [](auto& f) { f[offsetOf(f, '~')] += 1; }},
        {"stroke count one past the end",
         [](auto& f) {
             // '}' is near the end, so a count reaching one stroke past it fits a byte.
             const std::size_t reaching = (f.size() - offsetOf(f, '}') - 1) / 4 + 1;
             // With 9 bytes left from the count byte on, two strokes fit and (9 - 1) / 4 + 1 = 3
             // is the first count that does not. Above 255 the cast would wrap to a smaller count.
             // A failure here leaves the lambda alone, and the test goes on.
             ASSERT_LE(reaching, 255u);
             f[offsetOf(f, '}')] = static_cast<std::uint8_t>(reaching);
         }},
        {"file truncated inside a glyph", [](auto& f) { f.erase(f.end() - 3, f.end()); }},
        {"table truncated", [](auto& f) { f.resize(strokeFontTableSize - 1); }},
        {"empty file", [](auto& f) { f.clear(); }},
        {"longer than any font", [](auto& f) { f.resize(70000, 0); }},
    };
    const auto good = deliveredFont();
    ASSERT_TRUE(strokeFontImageIsSound(good));
    const test_support::TestDirectory scratch;
    const auto drive = scratch / "drive";
    std::filesystem::create_directories(drive / "varno");
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // A fresh copy for each case, so that the damages do not add up.
        auto font = good;
        damage.apply(font);
        EXPECT_FALSE(strokeFontImageIsSound(font));
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the font is loaded.
        std::ofstream(drive / "varno" / "varno.fnt", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
        // A font kept from an earlier load would be used in place of the damaged file.
        unloadStrokeFont();
        HeadlessScreen screen("", drive);
        const auto before = screen.frame();
        EXPECT_EQ(draw("Azy~}", 100, 100, white, 50), 1);
        EXPECT_EQ(HeadlessScreen::differingPixels(before, screen.frame()), 0);
        // The colour is set even when the text is refused.
        EXPECT_EQ(platform::pc().colour(), white);
    }
    // Without a font file the status is 1 too, as for a damaged one.
    std::filesystem::remove_all(drive);
    unloadStrokeFont();
    HeadlessScreen missing("", drive);
    EXPECT_EQ(draw("A", 100, 100, white, 50), 1);
}

// All 95 glyphs at sizes 80 and 50 on 640 x 480, with a few sample lines.
// After a deliberate change of the glyphs, regenerate the reference with
//   LOMI_UPDATE_REFERENCES=1 ./graphics_tests --gtest_filter='*GlyphsMatchTheReferenceScreen'
// and look at graphics/tests/references/stroke_glyphs.png before committing it.
TEST_F(StrokeText, GlyphsMatchTheReferenceScreen) {
    HeadlessScreen screen;
    std::string all;
    for (int code = strokeFontFirstCode; code <= strokeFontLastCode; ++code) all += static_cast<char>(code);
    // All 95 glyphs would take 95 * 8 = 760 pixels at size 80, more than the 640 of the screen,
    // hence lines of 48 and 47. At size 50 a cell is 12.8 pixels, and 32 of them take 409.6.
    draw(all.substr(0, 48), 8, 40, white, 80);
    draw(all.substr(48), 8, 64, white, 80);
    draw("Sezione saldata: B = 250.0 mm, tw = 8.5 mm, Wplx = 1.234E+03 cm3", 8, 96, 14, 80);
    draw(all.substr(0, 32), 8, 160, white, 50);
    draw(all.substr(32, 32), 8, 200, white, 50);
    draw(all.substr(64), 8, 240, white, 50);
    draw("Classe 1: fy = 355 N/mm2, jpqgy", 8, 290, 11, 50);
    draw("The quick brown fox jumps over the lazy dog 0123456789", 8, 340, 10, 60);
    draw("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8, 400, white, 30);
    draw("abcdefghijklmnopqrstuvwxyz", 8, 450, white, 30);
    EXPECT_TRUE(test_support::screenMatchesReference(test_support::referencePicture("stroke_glyphs.png")));
}

}  // namespace
}  // namespace lomi::graphics
