// Video modes granted by each emulated adapter, and what the display reports.
#include <gtest/gtest.h>

#include <string>

#include "graphics/platform/pc.h"

namespace lomi::platform {
namespace {

// The order is tied to the strings in grants: letter n there belongs to number n here. Adding,
// removing or moving a mode means changing the string of each adapter as well.
constexpr int modeNumbers[] = {3, 2, 7, 18, 17, 16, 15, 8, 6};

// One letter per mode of modeNumbers: x granted, - refused.
struct Grants {
    const char* adapter;
    const char* granted;
    // The mode right after creation, which mode::restore must also bring back.
    int startMode;
    Adapter reported;
    Monitor monitor;
};
// Read against modeNumbers, "xx---x--x" for ega grants 3, 2, 16 and 6 and refuses the rest. ega64
// matches ega in all columns but the name; their difference in colours is checked in
// DisplayConfigurationOfEachMode.
constexpr Grants grants[] = {
    {"vga", "xx-xxx--x", 3, Adapter::Vga, Monitor::Colour},
    {"vgamono", "xxxxxxx-x", 7, Adapter::Vga, Monitor::Mono},
    {"ega", "xx---x--x", 3, Adapter::Ega, Monitor::Colour},
    {"ega64", "xx---x--x", 3, Adapter::Ega, Monitor::Colour},
    {"egamono", "--x---x--", 7, Adapter::Ega, Monitor::Mono},
    {"cga", "xx------x", 3, Adapter::Cga, Monitor::Colour},
    {"mcga", "xx--x---x", 3, Adapter::Mcga, Monitor::Colour},
    {"hercules", "--x----x-", 7, Adapter::Hercules, Monitor::Mono},
    {"mda", "--x------", 7, Adapter::Mda, Monitor::Mono},
};

TEST(VideoModes, EachAdapterGrantsItsModes) {
    for (const Grants& g : grants) {
        auto screen = makeHeadlessPc({"", g.adapter});
        ASSERT_TRUE(screen) << g.adapter;
        EXPECT_EQ(screen->videoConfig().mode, g.startMode) << g.adapter;
        EXPECT_EQ(screen->videoConfig().adapter, g.reported) << g.adapter;
        EXPECT_EQ(screen->videoConfig().monitor, g.monitor) << g.adapter;
        std::string granted;
        for (int m : modeNumbers) {
            // The modes are tried one after another on the same screen, so the current mode is
            // whichever was granted last. It is saved here because a refused call must leave it as
            // it was.
            const int before = screen->videoConfig().mode;
            const bool ok = screen->setVideoMode(m) != 0;
            granted += ok ? 'x' : '-';
            EXPECT_EQ(screen->videoConfig().mode, ok ? m : before) << g.adapter << " mode " << m;
        }
        EXPECT_EQ(granted, g.granted) << g.adapter;
        // By now the loop may have left another mode active, so this shows that restore goes back
        // to the start mode and not to the one before.
        EXPECT_NE(screen->setVideoMode(mode::restore), 0);
        EXPECT_EQ(screen->videoConfig().mode, g.startMode) << g.adapter;
        // Numbers outside the table are refused by every adapter with 0, the same answer as for a
        // mode the adapter lacks.
        EXPECT_EQ(screen->setVideoMode(5), 0);
        EXPECT_EQ(screen->setVideoMode(-2), 0);
    }
    // An unknown adapter name gives no screen at all instead of falling back to a default one.
    EXPECT_FALSE(makeHeadlessPc({"", "svga"}));
}

TEST(VideoModes, DisplayConfigurationOfEachMode) {
    // Text modes report a pixel size of 0 x 0. The same mode can differ by adapter: mode 16 has 16
    // colours on ega but 4 on ega64.
    const struct {
        const char* adapter;
        int mode, width, height, rows, colours;
    } cases[] = {
        {"vga", 3, 0, 0, 25, 16},         {"vga", 18, 640, 480, 30, 16},  {"vga", 17, 640, 480, 30, 2},
        {"ega", 16, 640, 350, 25, 16},    {"ega64", 16, 640, 350, 25, 4}, {"vgamono", 15, 640, 350, 25, 2},
        {"hercules", 8, 720, 348, 25, 2}, {"cga", 6, 640, 200, 25, 2},    {"mda", 7, 0, 0, 25, 16},
    };
    for (const auto& c : cases) {
        auto screen = makeHeadlessPc({"", c.adapter});
        ASSERT_NE(screen->setVideoMode(c.mode), 0) << c.adapter << " " << c.mode;
        const VideoConfig config = screen->videoConfig();
        EXPECT_EQ(config.pixelWidth, c.width) << c.mode;
        EXPECT_EQ(config.pixelHeight, c.height) << c.mode;
        EXPECT_EQ(config.textColumns, 80);
        EXPECT_EQ(config.textRows, c.rows) << c.mode;
        EXPECT_EQ(config.colours, c.colours) << c.adapter << " " << c.mode;
        const Frame frame = screen->renderScreen();
        // Text modes still render to a real picture: a configured width of 0 stands for 640 pixels
        // and a height of 0 for 400, which is 25 rows of 16.
        EXPECT_EQ(frame.width, c.width ? c.width : 640);
        EXPECT_EQ(frame.height, c.height ? c.height : 400);
    }
}

TEST(VideoModes, ModeChangeClearsAndResetsTheScreen) {
    auto screen = makeHeadlessPc({});
    ASSERT_NE(screen->setVideoMode(mode::vga16), 0);
    screen->setColour(4);
    screen->rectangle(Fill::Interior, 0, 0, 639, 479);
    screen->setTextWindow(5, 5, 6, 6);
    screen->outText("old");
    const auto generation = screen->screenGeneration();
    // The mode is already active, so this checks that setting it again is not skipped: pixels,
    // drawing colour, text window and text all have to be reset. The generation must change too,
    // so that a caller comparing it sees a new screen.
    ASSERT_NE(screen->setVideoMode(mode::vga16), 0);
    EXPECT_NE(screen->screenGeneration(), generation);
    EXPECT_EQ(screen->pixel(320, 240), 0);
    EXPECT_EQ(screen->colour(), 15);
    screen->setTextPosition(30, 80);  // the window is the whole screen again
    EXPECT_EQ(screen->textPosition().row, 30);
    // One line feed for each of the 30 rows and nothing else: "old" is gone from the text as well
    // as from the pixels.
    EXPECT_EQ(screen->textDump(), std::string(30, '\n'));
}

TEST(VideoModes, Palettes) {
    auto vga = makeHeadlessPc({});
    EXPECT_EQ(vga->palette()[14], 0xFFFF55u);
    ASSERT_NE(vga->setVideoMode(mode::vga2), 0);
    EXPECT_EQ(vga->palette()[0], 0x000000u);
    EXPECT_EQ(vga->palette()[1], 0xFFFFFFu);
    vga->setColour(3);  // two colours: the colour is masked to 1
    EXPECT_EQ(vga->colour(), 1);

    auto ega64 = makeHeadlessPc({"", "ega64"});
    ASSERT_NE(ega64->setVideoMode(mode::ega16), 0);
    // Only neighbouring entries are compared, which is enough to notice two of the upper shades
    // falling together.
    const auto four = ega64->palette();
    EXPECT_EQ(four[0], 0x000000u);
    EXPECT_NE(four[1], four[2]);
    EXPECT_NE(four[2], four[3]);

    auto mono = makeHeadlessPc({"", "vgamono"});
    ASSERT_NE(mono->setVideoMode(mode::vga16), 0);
    // Entries are 0xRRGGBB, so the shift leaves red and the mask leaves blue. In a grey shade both
    // are equal.
    for (std::uint32_t c : mono->palette()) EXPECT_EQ(c >> 16, c & 0xFF) << "grey shades on a monochrome monitor";
}

}  // namespace
}  // namespace lomi::platform
