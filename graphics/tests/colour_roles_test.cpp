// Every text colour role against its background, on every display adapter,
// as the display shows them: no role may vanish into its background, and the
// menu's cursor, enabled and disabled entries must look different.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/text_screen.h"
#include "graphics/screens.h"

namespace lomi::graphics {
namespace {

using services::colours;
using services::ColourScheme;

constexpr const char* adapters[] = {"vga", "vgamono", "ega", "ega64", "egamono", "cga", "mcga", "hercules", "mda"};

// Grey level (0-255) of a colour as the eye weighs red, green and blue.
int greyLevel(std::uint32_t rgb) {
    return static_cast<int>((299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

// Colours that lie fewer grey levels apart read as one.
constexpr int leastReadableDifference = 40;

struct Shown {
    std::uint32_t text = 0, background = 0;
    bool underlined = false;
    bool operator==(const Shown&) const = default;
};

bool readable(const Shown& s) {
    const int difference = greyLevel(s.text) - greyLevel(s.background);
    return difference >= leastReadableDifference || -difference >= leastReadableDifference;
}

// A full block and a blank in these colours at the top left of the text
// screen, as the display renders them.
Shown shownInText(int text, long background) {
    platform::Pc& pc = platform::pc();
    pc.setTextWindow(1, 1, pc.videoConfig().textRows, 80);
    pc.setTextColour(text);
    pc.setBackgroundColour(background);
    pc.setTextPosition(1, 1);
    pc.outChars("\xDB ", 2);
    const platform::Frame frame = pc.renderScreen(true, false);
    const std::array<std::uint32_t, 16> palette = pc.palette();
    const int cellHeight = frame.height / pc.videoConfig().textRows;
    auto at = [&](int x, int y) { return frame.pixels[static_cast<std::size_t>(y * frame.width + x)]; };
    return {palette[at(3, cellHeight / 2)], palette[at(11, 0)], at(11, cellHeight - 1) != at(11, 0)};
}

struct Pair {
    const char* name;
    int text;
    long background;
};

void expectReadable(const std::string& adapter, const std::vector<Pair>& pairs) {
    for (const Pair& p : pairs) {
        const Shown s = shownInText(p.text, p.background);
        EXPECT_TRUE(readable(s)) << adapter << ": " << p.name << " " << std::hex << s.text << " on " << s.background;
    }
}

class ColourRoles : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { platform::installPc(platform::makeHeadlessPc({.keyScript = "", .adapter = GetParam()})); }
};

TEST_P(ColourRoles, TextRolesAreReadableAndTheMenuStatesDistinct) {
    const std::string adapter = GetParam();
    ASSERT_TRUE(services::setUpTextScreen());
    const ColourScheme& s = colours();
    expectReadable(adapter, {
                                {"frame", s.frameText, s.frameBackground},
                                {"header", s.headerText, s.headerBackground},
                                {"banner", s.bannerText, s.bannerBackground},
                                {"entry", s.entryText, s.workBackground},
                                {"disabled entry", s.disabledEntryText, s.workBackground},
                                {"cursor", s.highlightText, s.highlightBackground},
                                {"cursor on a disabled entry", s.highlightedDisabledText, s.workBackground},
                                {"title", s.titleText, s.titleBackground},
                                {"note", s.noteText, s.workBackground},
                                {"attention", s.attentionText, s.workBackground},
                                {"field", s.fieldText, s.fieldBackground},
                            });

    const std::array<Shown, 4> menuStates = {
        shownInText(s.entryText, s.workBackground), shownInText(s.disabledEntryText, s.workBackground),
        shownInText(s.highlightText, s.highlightBackground), shownInText(s.highlightedDisabledText, s.workBackground)};
    for (std::size_t i = 0; i < menuStates.size(); ++i)
        for (std::size_t j = i + 1; j < menuStates.size(); ++j)
            EXPECT_FALSE(menuStates[i] == menuStates[j]) << adapter << ": menu states " << i << " and " << j;
    EXPECT_FALSE(shownInText(s.frameText, s.frameBackground) == shownInText(s.bannerText, s.bannerBackground))
        << adapter;
}

// The graphics roles are palette indices of the graphics mode; the results
// and criteria roles chosen with them are shown in a text mode.
TEST_P(ColourRoles, GraphicsRolesAndTheirTextScreensAreReadable) {
    const std::string adapter = GetParam();
    ASSERT_TRUE(services::setUpTextScreen());
    if (!startGraphicsMode()) {
        EXPECT_EQ(adapter, "mda");  // without graphics the program does not run
        return;
    }
    const ColourScheme& s = colours();
    const std::array<std::uint32_t, 16> palette = platform::pc().palette();
    const struct {
        const char* name;
        int colour, background;
    } drawn[] = {
        {"prompt label", s.inputText, s.panel},
        {"typed value", s.accent, s.panel},
        {"dimension line", s.dimension, s.panel},
        {"dimension text", s.dimensionText, s.panel},
        {"selected dimension", s.selectedDimension, s.panel},
        {"status prompt", s.prompt, s.erase},
        {"status error", s.error, s.erase},
    };
    for (const auto& d : drawn)
        EXPECT_TRUE(readable(
            {palette[static_cast<std::size_t>(d.colour)], palette[static_cast<std::size_t>(d.background)], false}))
            << adapter << ": " << d.name;

    // The results panel takes the colour text mode, else the monochrome one.
    platform::Pc& pc = platform::pc();
    ASSERT_TRUE(pc.setVideoMode(platform::mode::colourText) || pc.setVideoMode(platform::mode::monoText));
    expectReadable(
        adapter, {{"results", s.resultsText, s.resultsBackground}, {"results note", s.noteText, s.resultsBackground}});
    EXPECT_FALSE(shownInText(s.resultsText, s.resultsBackground).underlined) << adapter;

    ASSERT_TRUE(services::setUpTextScreen());
    expectReadable(adapter, {{"criteria", s.criteriaText, s.criteriaBackground},
                             {"criteria field", s.criteriaFieldText, s.criteriaFieldBackground},
                             {"criteria edit", s.criteriaEditText, s.criteriaEditBackground}});
}

// Colours of two areas side by side tell apart when they lie at least as far
// apart in red, green and blue as two just readable greys.
bool tellApart(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum >= 3 * leastReadableDifference * leastReadableDifference;
}

// The classification screens and the title screen, in the adapter's graphics
// mode: every text and mark against the colour it is drawn on, and the plates
// in their class colours against the panel and against each other.
TEST_P(ColourRoles, ClassificationAndTitleRolesAreReadable) {
    const std::string adapter = GetParam();
    ASSERT_TRUE(services::setUpTextScreen());
    if (!startGraphicsMode()) return;  // mda: the program does not run
    const ColourScheme& s = colours();
    platform::Pc& pc = platform::pc();
    const std::array<std::uint32_t, 16> palette = pc.palette();
    auto shown = [&](int colour) {
        static_cast<void>(pc.setColour(colour));  // as the screens do, the mode keeps the low bits
        return palette[static_cast<std::size_t>(pc.colour())];
    };
    const struct {
        const char* name;
        int colour, background;
    } drawn[] = {
        // The classification: the title lines, the captions, the class digits
        // beside the plates and the section's class all stand on the panel.
        {"classification title and section class", s.reportText, s.panel},
        {"caption", s.reportCaption, s.panel},
        {"class digit", s.strokeText, s.panel},
        // The title: the letters on the panel-coloured upper tiles; the words
        // and the two pictures on the lower tiles, whose face is the logo text.
        {"logo letter", s.logoText, s.panel},
        {"logo accent", s.logoAccent, s.logoText},
        {"logo words", s.logoWords, s.logoText},
        {"logo picture line", s.logoShadow, s.logoText},
    };
    for (const auto& d : drawn)
        EXPECT_TRUE(readable({shown(d.colour), shown(d.background), false})) << adapter << ": " << d.name;

    // A plate in the panel's colour is seen by its outline only.
    const std::array<int, 4> classes = {s.classColours.class1, s.classColours.class2, s.classColours.class3,
                                        s.classColours.class4};
    const std::uint32_t panel = shown(s.panel);
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const std::uint32_t plate = shown(classes[i]);
        EXPECT_TRUE(tellApart(plate, panel) || (plate == panel && readable({shown(s.erase), panel, false})))
            << adapter << ": class " << i + 1 << " plate on the panel";
    }
    // With two colours every class has the panel's colour and its digit tells
    // it; with more, the four classes differ in colour as well.
    if (layout().colours < 4) return;
    for (std::size_t i = 0; i < classes.size(); ++i)
        for (std::size_t j = i + 1; j < classes.size(); ++j)
            EXPECT_TRUE(tellApart(shown(classes[i]), shown(classes[j])))
                << adapter << ": classes " << i + 1 << " and " << j + 1;
}

// The catalogue search table is text on the graphics screen: the heading, the
// lines and the highlighted line each readable, the highlight apart from the
// other lines and from the heading, and the heading apart from the lines by
// its colour or, where the mode has none to spare, by its underline.
TEST_P(ColourRoles, SearchTableRolesAreReadableAndTheHighlightStandsOut) {
    const std::string adapter = GetParam();
    ASSERT_TRUE(services::setUpTextScreen());
    if (!startGraphicsMode()) return;  // mda: the program does not run
    const ColourScheme& s = colours();
    const Shown heading = shownInText(s.tableHeading, s.tableBackground);
    const Shown line = shownInText(s.tableLine, s.tableBackground);
    const Shown highlight = shownInText(s.tableHighlight, s.tableHighlightBackground);
    for (const auto& [name, shown] : {std::pair{"heading", heading}, {"line", line}, {"highlighted line", highlight}})
        EXPECT_TRUE(readable(shown)) << adapter << ": " << name;
    auto apart = [](const Shown& a, const Shown& b) {
        return tellApart(a.text, b.text) || tellApart(a.background, b.background);
    };
    EXPECT_TRUE(apart(highlight, line)) << adapter << ": the highlight among the lines";
    EXPECT_TRUE(apart(highlight, heading)) << adapter << ": the highlight and the heading";
    EXPECT_TRUE(apart(heading, line) || s.tableHeadingUnderlined) << adapter << ": the heading and the lines";
}

// The utilisation bars of the design check stand on the table's background
// beside its tick at 1: each readable there, and within 1 apart from above 1
// where the mode has the colours; with two, the bar above 1 shows by
// reaching past the tick.
TEST_P(ColourRoles, UtilisationBarsAreReadableAndTellWithinFromAbove) {
    const std::string adapter = GetParam();
    ASSERT_TRUE(services::setUpTextScreen());
    if (!startGraphicsMode()) return;  // mda: the program does not run
    const ColourScheme& s = colours();
    platform::Pc& pc = platform::pc();
    const std::array<std::uint32_t, 16> palette = pc.palette();
    auto shown = [&](int colour) {
        static_cast<void>(pc.setColour(colour));
        return palette[static_cast<std::size_t>(pc.colour())];
    };
    const std::uint32_t background = shown(static_cast<int>(s.tableBackground));
    for (const auto& [name, colour] :
         {std::pair{"within 1", s.utilisationWithin}, {"above 1", s.utilisationAbove}, {"tick at 1", s.tableLine}})
        EXPECT_TRUE(readable({shown(colour), background, false})) << adapter << ": bar " << name;
    if (layout().colours < 4) return;
    EXPECT_TRUE(tellApart(shown(s.utilisationWithin), shown(s.utilisationAbove))) << adapter;
}

INSTANTIATE_TEST_SUITE_P(EveryAdapter, ColourRoles, ::testing::ValuesIn(adapters),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace lomi::graphics
