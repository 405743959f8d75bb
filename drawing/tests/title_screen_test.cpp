// The title screen: its tiles, the option texts of its fonts, and what it
// draws with the delivered fonts.
#include <gtest/gtest.h>

#include <string>

#include "drawing/title_screen.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"
#include "tests/support/delivered_drive.h"

namespace lomi::drawing {
namespace {

using graphics::Rect;

void startOn(const std::string& adapter, const std::string& keys = "") {
    platform::installPc(platform::makeHeadlessPc(
        {.keyScript = keys, .adapter = adapter, .driveRoot = test_support::deliveredDriveRoot()}));
    ASSERT_TRUE(graphics::probeGraphicsMode());
}

void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_EQ(actual.x1, expected.x1) << what;
    EXPECT_EQ(actual.y1, expected.y1) << what;
    EXPECT_EQ(actual.x2, expected.x2) << what;
    EXPECT_EQ(actual.y2, expected.y2) << what;
}

TEST(TitleScreen, TilesAndFontsFollowTheMode) {
    struct Case {
        const char* adapter;
        Rect upper0, upper3, lower1;
        const char* words;
        const char* letters;
    };
    // 640 x 480: cw = nearest(598 / 4) = 150, ch = nearest(454 / 2) = 227.
    // 640 x 350: ch = nearest(324 / 2) = 162, font 1 of height 30 * 350 / 480.
    const Case cases[] = {
        {"vga", {9, 9, 159, 236}, {483, 9, 633, 236}, {325, 244, 633, 471}, "t'helv'h30w24b", "t'helv'h181w120b"},
        {"ega", {9, 9, 159, 171}, {483, 9, 633, 171}, {325, 179, 633, 341}, "t'helv'h21w24b", "t'helv'h129w120b"},
    };
    for (const Case& c : cases) {
        startOn(c.adapter);
        const TitleTiles tiles = titleTiles(graphics::layout().panel);
        expectRect(tiles.upper[0], c.upper0, std::string(c.adapter) + " upper tile 0");
        expectRect(tiles.upper[3], c.upper3, std::string(c.adapter) + " upper tile 3");
        expectRect(tiles.lower[1], c.lower1, std::string(c.adapter) + " lower tile 1");
        EXPECT_EQ(tiles.lower[0].x1, 9) << c.adapter;
        EXPECT_EQ(tiles.lower[0].x2, 317) << c.adapter;
        const TitleFonts fonts = titleFonts(graphics::layout(), tiles);
        EXPECT_EQ(fonts.words, c.words) << c.adapter;
        EXPECT_EQ(fonts.letters, c.letters) << c.adapter;
    }
}

TEST(TitleScreen, LettersOfThreeDigitsAreWrittenInFull) {
    // A panel whose tiles are over 125 pixels in both directions asks for
    // heights and widths of three digits; below 100 two digits do.
    graphics::GraphicsLayout layout;
    layout.xs = layout.ys = 1;
    TitleTiles tiles;
    tiles.upper[2] = {0, 0, 130, 124};
    EXPECT_EQ(titleFonts(layout, tiles).letters, "t'helv'h99w104b");
}

TEST(TitleScreen, DrawsRaisedTilesLettersAndWordsThenReadsOneCode) {
    startOn("vga", "Down");
    showTitleScreen();
    auto& pc = platform::pc();
    const auto& c = services::colours();
    const TitleTiles tiles = titleTiles(graphics::layout().panel);
    for (const Rect& t : tiles.upper) {
        EXPECT_EQ(pc.pixel(t.x1 - 2, t.y1 - 2), c.bevelLight);
        EXPECT_EQ(pc.pixel(t.x2 + 2, t.y2 + 2), c.bevelShadow);
        EXPECT_EQ(pc.pixel(t.x1 + 2, t.y2 - 2), c.panel) << "the face, below the letter";
    }
    EXPECT_EQ(pc.pixel(tiles.lower[0].x1 + 2, tiles.lower[0].y1 + 2), c.logoText);
    // The letters' ink: "L" has its stem at the left, "I" its bar in the middle.
    const Rect& l = tiles.upper[0];
    const Rect& i = tiles.upper[3];
    EXPECT_EQ(pc.pixel(l.x1 + 30, (l.y1 + l.y2) / 2), c.logoText);
    EXPECT_EQ(pc.pixel(i.x1 + 65, (i.y1 + i.y2) / 2), c.logoText);
    EXPECT_EQ(pc.pixel(i.x1 + 20, (i.y1 + i.y2) / 2), c.panel);
    // "per" in the accent colour near the top left of lower tile 1.
    int accent = 0;
    const Rect& per = tiles.lower[1];
    for (int y = per.y1 + 6; y < per.y1 + 40; ++y)
        for (int x = per.x1 + 20; x < per.x1 + 80; ++x) accent += pc.pixel(x, y) == c.logoAccent;
    EXPECT_GT(accent, 50);
    // Down's second code waits for the next key wait.
    ASSERT_TRUE(pc.keyAvailable());
    EXPECT_EQ(pc.readKey().character, platform::key::downScan);
}

}  // namespace
}  // namespace lomi::drawing
