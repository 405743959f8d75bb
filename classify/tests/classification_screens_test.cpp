// The report screens and the classification command through the headless PC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classify/classification_command.h"
#include "classify/raster_text.h"
#include "classify/report_screens.h"
#include "classify/rules.h"
#include "design/current_profile.h"
#include "drawing/section_drawing.h"
#include "graphics/layout.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screens.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "tests/state/message_edit.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"

namespace lomi::classify {
namespace {

namespace fs = std::filesystem;
using D = section::Dimension;
using graphics::layout;

void startPc(const std::string& script, const std::string& adapter = "vga",
             const fs::path& drive = test_support::deliveredDriveRoot()) {
    // Installs a new headless machine with its own key script, adapter and drive; the tests set
    // these up through here before they touch the screen.
    platform::installPc(platform::makeHeadlessPc({.keyScript = script, .adapter = adapter, .driveRoot = drive}));
}

graphics::Rect startScreen() {
    // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(graphics::startGraphicsMode());
    // The rectangle starts one pixel inside the top left corner; on the 640 x 480 screen it is 1,
    // 1, 639, 479.
    return {1, 1, layout().nx - 1, layout().ny - 1};
}

// Builds a full dimension set from the few values a test names. The order matters: the derived
// dimensions are worked out from the values just set, and the default weld throat from the
// completed set, for the types that ask for a weld.
section::DimensionSet dimensionsOf(section::ProfileType type, const std::vector<std::pair<D, double>>& values) {
    section::DimensionSet d = section::makeDimensionSet(section::familyOf(type));
    for (const auto& [dimension, value] : values) d.set(dimension, value);
    section::applyDerivedDimensions(type, d);
    if (section::asksWeld(type)) d.set(D::Throat, section::defaultWeldThroat(d));
    return d;
}

// Makes the profile the current one, as a design would.
void makeCurrent(section::ProfileType type, const section::DimensionSet& d) {
    // The store is written in the order replace, compute, set type, and the dimensions are
    // remembered last. A failed ASSERT leaves only this helper; the calling test is marked as
    // failed but goes on.
    auto& store = design::profileStore();
    ASSERT_TRUE(store.replace());
    ASSERT_EQ(section::computeProfile(d, type, store.record(), store.outline()), section::statusOk);
    store.setCurrentType(type);
    design::dimensionMemory().set(d);
}

// Every test starts from the program's start state (tests/state).
class Classification : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so no two tests share this directory
    // object.
    const test_support::TestDirectory scratch_;
};

// Reads line k of a text dump counted from the bottom, 0 being the last line.
std::string statusLine(const fs::path& dump, int k) {
    std::ifstream in(dump, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // With 25 lines and k = 1 this is row 23. When k reaches past the first line the unsigned
    // subtraction wraps to a huge number, so the range check below returns an empty string.
    const std::size_t row = lines.size() - 1 - static_cast<std::size_t>(k);
    return row < lines.size() ? lines[row] : std::string();
}

// Messages are stored in code page 437, so they are converted to UTF-8 before they are compared
// with a dump.
std::string shownMessage(int number) { return platform::cp437ToUtf8(services::readMessage(number)); }

// --- Raster-font option texts

TEST(RasterFontOptions, FromTheVirtualGridToPixels) {
    struct Case {
        const char* adapter;
        int h, w;
        const char* options;
    };
    // Heights are scaled from 480 rows to those of the adapter and cut, not rounded: on the EGA 30
    // * 350 / 480 = 21.9 gives 21, and 12 gives 8.75 and so 8. Widths stay as they are, since both
    // screens are 640 wide.
    const Case cases[] = {
        {"vga", 30, 24, "t'helv'h30w24b"}, {"vga", 30, 48, "t'helv'h30w48b"},  // "Mu" on the P4 screen
        {"ega", 30, 24, "t'helv'h21w24b"},                                     // 640 x 350
        {"ega", 30, 48, "t'helv'h21w48b"}, {"ega", 12, 9, "t'helv'h8w9b"},     // no blank before one digit
    };
    // The options depend on the adapter in use, so each case installs its own machine and starts
    // graphics again before asking for them.
    for (const Case& c : cases) {
        startPc("", c.adapter);
        ASSERT_TRUE(graphics::startGraphicsMode()) << c.adapter;
        EXPECT_EQ(rasterFontOptions(c.h, c.w), c.options) << c.adapter << " " << c.h << " " << c.w;
    }
}

TEST(RasterText, CentredOnXWithTheTopAtY) {
    startPc("");
    startScreen();
    // Clears the whole screen to colour 0, so that a pixel of colour 14 can only come from the
    // text.
    graphics::fillPanel(0, 0, 0, 639, 479);
    const drawing::RasterFonts fonts = registerClassificationFonts();
    rasterText("Mu", 320, 100, 30, 24, 14, true);
    // The box starts inside out, so the first lit pixel sets its edges. If nothing is lit, right
    // stays below left and the ASSERT after the loop stops the test.
    int left = 640, right = -1, top = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (platform::pc().pixel(x, y) == 14) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    ASSERT_GE(right, left) << "nothing drawn";
    EXPECT_GE(top, 100);
    EXPECT_LT(top, 110);
    // Measures the lit pixels and not the character cells, whose blank margins may differ, hence
    // the tolerance: the middle may lie from 316 to 324.
    EXPECT_NEAR((left + right) / 2.0, 320, 4);
}

TEST(RasterText, WithoutFontFilesEndsTheProgram) {
    const test_support::TestDirectory drive;
    test_support::copyDeliveredDrive(drive.path());
    // The fonts are removed from a private copy, which leaves the delivered drive intact for the
    // other tests.
    fs::remove_all(drive / "varno" / "fonts");
    startPc("");
    // Read here, in the parent process, while the complete drive is installed. EXPECT_EXIT takes
    // the text as a regular expression, so only a stretch without special characters is used.
    const std::string says = services::readMessage(235).substr(0, 20);  // letters only
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the message goes to standard output; the check reads standard error
            startPc("", "vga", drive.path());
            startScreen();
            static_cast<void>(registerClassificationFonts());
        },
        ::testing::ExitedWithCode(1), says);
}

// --- Report screens

struct ScreenCase {
    // Also becomes the last part of the gtest name, so it must be unique in its suite and hold
    // only letters and digits.
    const char* name;
    section::ProfileType type;
    std::vector<std::pair<D, double>> dimensions;
    // Indexed as partsOf says: 0 web, 1 top flange, 2 bottom flange, 3 bottom outstands, 4 top
    // outstands. Entries not listed are zero and must not be looked up as a colour.
    std::array<Class, maxParts> classes;
    const char* caption;
    // Null skips the picture comparison and leaves only the check of the part colours.
    const char* reference;  // one picture per family
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// The middle of a part, given as x range and depth range.
struct PartArea {
    const char* part;
    double left, right, top, bottom;
    // Index into ScreenCase::classes; several areas may share one, as the two webs of a box do.
    std::size_t classIndex;
};

// Lists the areas to sample in section units, with x running to the right and depth running down
// from the top face. With F 20, H 500 and S 15 the web spans depths 20 to 520 and the bottom
// flange 520 to 535, so they are sampled at 270 and 527.5.
std::vector<PartArea> partsOf(section::ProfileType type, const section::DimensionSet& dims) {
    const double H = dims.get(D::H), T = dims.get(D::T), B = dims.get(D::B), F = dims.get(D::F);
    const double C = dims.get(D::C), S = dims.get(D::S), W = dims.get(D::W), X = dims.get(D::X);
    const double Z = dims.get(D::Z), L = dims.get(D::L);
    switch (section::familyOf(type)) {
        case section::Family::P2: return {{"web", W, W + T, F, F + H, 0}, {"flange", 0, B, 0, F, 1}};
        case section::Family::P3:
            return {{"web", X, X + T, F, F + H, 0},
                    {"top flange", X - W, X - W + B, 0, F, 1},
                    {"bottom flange", 0, C, F + H, F + H + S, 2}};
        // Leaves the switch because the list of a box also depends on its type, not only on its
        // family.
        case section::Family::P4: break;
    }
    const double rightFace = X + T + Z + L;
    std::vector<PartArea> parts{{"left web", X, X + T, F, F + H, 0},
                                {"right web", X + T + Z, rightFace, F, F + H, 0},
                                {"top flange inside", X + T, X + T + Z, 0, F, 1},
                                {"bottom flange inside", X + T, X + T + Z, F + H, F + H + S, 2}};
    // Only type 8 is sampled outside the webs. Its outstands have classes of their own, 4 at the
    // top and 3 at the bottom, while the flanges between the webs keep 1 and 2.
    if (type == 8) {
        parts.push_back({"top left", X - W, X, 0, F, 4});
        parts.push_back({"top right", rightFace, X - W + B, 0, F, 4});
        parts.push_back({"bottom left", 0, X, F + H, F + H + S, 3});
        parts.push_back({"bottom right", rightFace, C, F + H, F + H + S, 3});
    }
    return parts;
}

int classColour(Class c) {
    const auto& k = services::colours().classColours;
    const int colours[] = {k.class1, k.class2, k.class3, k.class4};
    // Classes count from 1 and the array from 0, so c must be 1 to 4.
    return colours[c - 1];
}

class ReportScreens : public ::testing::TestWithParam<ScreenCase> {};

// Every part is filled in the colour of its class (type 8 paints its
// outstands over the flanges); the screen reads one key.
TEST_P(ReportScreens, PaintThePartsInTheirClassColours) {
    const ScreenCase& c = GetParam();
    startPc("Space");
    const graphics::Rect r = startScreen();
    const section::DimensionSet dims = dimensionsOf(c.type, c.dimensions);
    ActionClasses classes;
    classes.parts = c.classes;
    // The number of classes follows the family, not the type: a closed box also gets five,
    // although it has no outstands to sample.
    classes.count = section::familyOf(c.type) == section::Family::P2   ? 2
                    : section::familyOf(c.type) == section::Family::P3 ? 3
                                                                       : 5;
    const drawing::RasterFonts fonts = registerClassificationFonts();
    showReport({.rectangle = r, .type = c.type, .caption = c.caption}, dims, classes);
    // The script held one key; none left means the screen took it, and a second read would have
    // ended the process.
    EXPECT_FALSE(platform::pc().keyAvailable());

    drawing::SectionPlacement at;
    // Works out the placement again from the same dimensions and rectangle, so that the sampled
    // points fall on the parts as they were drawn.
    ASSERT_TRUE(drawing::placeSection(dims, r, at));
    for (const PartArea& p : partsOf(c.type, dims)) {
        const int x = at.X((p.left + p.right) / 2), y = at.D((p.top + p.bottom) / 2);
        EXPECT_EQ(platform::pc().pixel(x, y), classColour(c.classes[p.classIndex])) << p.part;
    }
    if (c.reference != nullptr) {
        EXPECT_TRUE(test_support::screenMatchesReference(test_support::referencePicture(c.reference)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachFamily, ReportScreens,
    ::testing::Values(
        ScreenCase{
            "TWebClassThree", 2, {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}}, {3, 1}, "Mu", "report_p2.png"},
        ScreenCase{"Channel", 5, {{D::B, 100}, {D::F, 12}, {D::H, 300}, {D::T, 10}}, {1, 2, 4}, "Mv", "report_p3.png"},
        ScreenCase{"ClosedBox",
                   7,
                   {{D::B, 400}, {D::F, 20}, {D::S, 15}, {D::H, 500}, {D::T, 12}},
                   {2, 4, 3, 1, 1},
                   "N",
                   nullptr},
        ScreenCase{"BoxWithOutstands",
                   8,
                   {{D::B, 500}, {D::F, 20}, {D::C, 460}, {D::S, 15}, {D::H, 500}, {D::T, 12}, {D::Z, 250}},
                   {1, 2, 3, 4, 3},
                   "Mu",
                   "report_p4.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// The caption stands clear of the drawing on every adapter: where the
// caption's pixels are, with a pixel around them, the screen drawn without a
// caption shows nothing but the panel.
TEST(ReportScreenCaptions, StayClearOfTheDrawingOnEveryAdapter) {
    const ScreenCase cases[] = {
        {"Tee", 2, {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}}, {3, 1}, "Mu", nullptr},
        {"Channel", 5, {{D::B, 100}, {D::F, 12}, {D::H, 300}, {D::T, 10}}, {1, 2, 4}, "Mv", nullptr},
        {"BoxWithOutstands",
         8,
         {{D::B, 500}, {D::F, 20}, {D::C, 460}, {D::S, 15}, {D::H, 500}, {D::T, 12}, {D::Z, 250}},
         {1, 2, 3, 4, 3},
         "Mu",
         nullptr},
    };
    // Copies the screen row by row, so pixel x, y is at y * nx + x; the comparison below relies on
    // this order. On a screen 640 wide, x 3 and y 2 is entry 1283.
    const auto picture = [] {
        std::vector<int> pixels;
        for (int y = 0; y < layout().ny; ++y)
            for (int x = 0; x < layout().nx; ++x) pixels.push_back(platform::pc().pixel(x, y));
        return pixels;
    };
    for (const char* adapter : {"cga", "mcga", "ega", "vga", "hercules"}) {
        for (const ScreenCase& c : cases) {
            // One key for each of the two drawings below, without and with the caption.
            startPc("Space Space", adapter);
            const graphics::Rect r = startScreen();
            const section::DimensionSet dims = dimensionsOf(c.type, c.dimensions);
            ActionClasses classes;
            classes.parts = c.classes;
            classes.count = section::familyOf(c.type) == section::Family::P2   ? 2
                            : section::familyOf(c.type) == section::Family::P3 ? 3
                                                                               : 5;
            const drawing::RasterFonts fonts = registerClassificationFonts();
            showReport({.rectangle = r, .type = c.type, .caption = " "}, dims, classes);  // a blank draws nothing
            const std::vector<int> without = picture();
            showReport({.rectangle = r, .type = c.type, .caption = c.caption}, dims, classes);
            const std::vector<int> with = picture();
            const int nx = layout().nx, ny = layout().ny;
            // Collects the smallest box around all pixels that differ between the two pictures,
            // starting inside out as no pixel has been found yet.
            int x0 = nx, y0 = ny, x1 = -1, y1 = -1;
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x)
                    if (with[y * nx + x] != without[y * nx + x])
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            // Without this stop a missing caption would pass: the box would stay inside out, the
            // loops below would not run and drawn would stay 0.
            ASSERT_LE(x0, x1) << adapter << " " << c.name << ": no caption drawn";
            int drawn = 0;
            // Widens the box by one pixel on each side and clamps it to the screen. The whole box
            // is checked in the picture without caption, so a line running between two letters
            // counts as well.
            for (int y = std::max(y0 - 1, 0); y <= std::min(y1 + 1, ny - 1); ++y)
                for (int x = std::max(x0 - 1, 0); x <= std::min(x1 + 1, nx - 1); ++x)
                    drawn += without[y * nx + x] != services::colours().panel;
            EXPECT_EQ(drawn, 0) << adapter << " " << c.name << ": the caption in rows " << y0 << " to " << y1;
        }
    }
}

// A screen of another family, or a box without bottom flange, draws nothing
// and reads no key (the empty script would end the test's process).
TEST(ReportScreensRefuse, OtherTypesAndBoxesWithoutBottomFlange) {
    startPc("");
    const graphics::Rect r = startScreen();
    // Colour 5 marks the rectangle, so that anything painted over the middle shows in the pixel
    // check at the end.
    graphics::fillPanel(5, r);
    // Type 4 belongs to neither screen, although the dimensions passed with it would suit each of
    // them, so only the type can cause the refusal.
    const ReportScreen asI{.rectangle = r, .type = 4, .caption = "N"};
    showP2Report(asI, dimensionsOf(2, {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}}), 1, 1);
    showP4Report(asI, dimensionsOf(7, {{D::B, 400}, {D::F, 20}, {D::S, 15}, {D::H, 500}, {D::T, 12}}), 1, 1, 1, 1, 1);
    // Here the type is right and the bottom flange thickness S of 0 is the reason.
    const ReportScreen asBox{.rectangle = r, .type = 7, .caption = "N"};
    showP4Report(asBox, dimensionsOf(7, {{D::B, 400}, {D::F, 20}, {D::S, 0}, {D::H, 500}, {D::T, 12}}), 1, 1, 1, 1, 1);
    EXPECT_EQ(platform::pc().pixel(320, 240), 5);
}

// --- The command

TEST_F(Classification, WithoutACurrentProfileDoesNothing) {
    startPc("");  // a key wait would end the process
    EXPECT_EQ(classificationCommand(), 0);
}

// Abandoning the input wipes the prompt and the cleared value from the panel
// they stood on, leaving no trace below the title.
TEST_F(Classification, AbandonedInputReturnsSilently) {
    startPc("Esc Esc");  // the first clears the offered 235
    makeCurrent(2, dimensionsOf(2, {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}}));
    EXPECT_EQ(classificationCommand(), 0);
    EXPECT_FALSE(platform::pc().keyAvailable());
    const auto& pc = platform::pc();
    int traces = 0;
    // Scans the lower half of the screen without its outermost lines: on the VGA rows 240 to 478
    // and columns 2 to 638.
    for (int y = layout().ny / 2; y < layout().ny - 1; ++y)
        for (int x = 2; x < layout().nx - 1; ++x) traces += pc.pixel(x, y) != services::colours().panel;
    EXPECT_EQ(traces, 0);
}

// A yield-strength prompt the input line cannot use is a damaged message
// file: the read-error stop with status 1, not a prompt refusing every key.
TEST_F(Classification, ADamagedYieldPromptIsTheFatalReadError) {
    // In this style the child process runs the test program afresh and repeats the test up to
    // EXPECT_EXIT, so the drive below is prepared there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path drive = scratch_.path() / "drive";
    test_support::copyDeliveredDrive(drive);
    // The new prompt has text but no place for the input, which is the damage the command must
    // notice.
    test_support::replaceMessage(drive, 237, "Tensione di snervamento fy = ");
    // The message file is closed first so that the next read opens the damaged one. Abandoning a
    // working prompt takes two Esc, so with three a command that merely asked would return, and
    // the check would fail for want of an exit.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            services::closeMessageFile();
            startPc("Esc Esc Esc", "vga", drive);
            makeCurrent(2, dimensionsOf(2, {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}}));
            static_cast<void>(classificationCommand());
        },
        ::testing::ExitedWithCode(1), "Error reading message file");
}

struct RefusalCase {
    const char* name;
    section::ProfileType type;
    std::vector<std::pair<D, double>> dimensions;
    // Esc clears the offered value before another is typed; Enter alone accepts it.
    const char* keys;  // typing fy
    int message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface and not TestWithParam, because Classification already derives from
// ::testing::Test and a second such base would be ambiguous.
class Refusals : public Classification, public ::testing::WithParamInterface<RefusalCase> {};

// The message stands on status line 1 until a key; no report screen follows.
TEST_P(Refusals, ShowTheirMessageAndNoScreen) {
    const RefusalCase& c = GetParam();
    const fs::path dump = scratch_ / "status.txt";
    // The dump is written while the message waits, then Space dismisses it. No key is left for a
    // report screen, so one that followed would end the process.
    startPc(std::string(c.keys) + " text " + dump.string() + " Space");
    makeCurrent(c.type, dimensionsOf(c.type, c.dimensions));
    EXPECT_EQ(classificationCommand(), 0);
    EXPECT_EQ(statusLine(dump, 1), shownMessage(c.message));
    EXPECT_FALSE(platform::pc().keyAvailable());
}

// A section that can be classified, so in the cases using it fy alone is the reason for the
// refusal.
const std::vector<std::pair<D, double>> tee{{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}};

// The fy cases share one message. They include 1e40, too large for a float, and 1e-30, which a
// mere test for a positive number would let through. The other cases accept the offered fy, so
// their refusal comes from the type or its dimensions, each with its own message.
INSTANTIATE_TEST_SUITE_P(
    FyAndTypes, Refusals,
    ::testing::Values(
        RefusalCase{"FyZero", 2, tee, "Esc \"0\" Enter", 343},
        RefusalCase{"FyNegative", 2, tee, "Esc \"-235\" Enter", 343},
        RefusalCase{"FyNotANumber", 2, tee, "Esc \"-\" Enter", 343},
        RefusalCase{"FyBeyondSinglePrecision", 2, tee, "Esc \"1e40\" Enter", 343},
        RefusalCase{"FyJustBelowTheRange", 2, tee, "Esc \"99.9\" Enter", 343},
        RefusalCase{"FyJustAboveTheRange", 2, tee, "Esc \"1000,1\" Enter", 343},
        RefusalCase{"FyWithADigitTooMany", 2, tee, "Esc \"3550\" Enter", 343},
        RefusalCase{"FyTiny", 2, tee, "Esc \"1e-30\" Enter", 343},
        RefusalCase{"UnequalAngle", 1, {{D::B, 150}, {D::F, 10}, {D::H, 150}, {D::T, 12}}, "Enter", 238},
        RefusalCase{
            "TWithTheWebAnywhere", 3, {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}, {D::W, 40}}, "Enter", 243},
        RefusalCase{"IWithTheWebAnywhere",
                    6,
                    {{D::B, 200}, {D::F, 20}, {D::C, 200}, {D::S, 20}, {D::H, 400}, {D::T, 10}, {D::W, 40}, {D::X, 60}},
                    "Enter",
                    244},
        RefusalCase{"BoxWithWebsAnywhere",
                    9,
                    {{D::B, 400},
                     {D::F, 20},
                     {D::C, 300},
                     {D::S, 10},
                     {D::H, 800},
                     {D::T, 10},
                     {D::L, 12},
                     {D::W, 20},
                     {D::X, 20},
                     {D::Z, 200}},
                    "Enter",
                    245},
        RefusalCase{"ClosedBoxWithoutBottomFlange",
                    7,
                    {{D::B, 400}, {D::F, 20}, {D::S, 0}, {D::H, 500}, {D::T, 12}},
                    "Enter",
                    247}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ends of the range are yield strengths: the three screens follow, each
// taking its key.
TEST_F(Classification, TheEndsOfTheYieldRangeAreClassified) {
    for (const char* fy : {"100", "1000"}) {
        // One Space for each of the three screens; a missing screen would leave a key over.
        startPc("Esc \"" + std::string(fy) + "\" Enter Space Space Space");
        makeCurrent(2, dimensionsOf(2, tee));
        EXPECT_EQ(classificationCommand(), 0);
        EXPECT_FALSE(platform::pc().keyAvailable()) << fy << ": the screens took every key";
    }
}

// The three screens N, Mu, Mv, each after a key, for the fy typed: the N
// screen is the one the rules give at 355 (the flange's 10 is class 2 at 235
// and class 3 at 355).
TEST_F(Classification, ShowsTheThreeScreensForTheTypedYieldStrength) {
    const fs::path shots[] = {scratch_ / "n.png", scratch_ / "mu.png", scratch_ / "mv.png"};
    // Each shot comes before the Space that leaves its screen. Three of the four Spaces serve the
    // command; the last is for the N screen drawn again below.
    startPc("Esc \"355\" Enter shot " + shots[0].string() + " Space shot " + shots[1].string() + " Space shot " +
            shots[2].string() + " Space Space");
    // The flange stands out (210 - 10) / 2 = 100 on each side of the web and is 10 thick, which
    // gives the ratio of 10.
    const auto dims = dimensionsOf(2, {{D::B, 210}, {D::F, 10}, {D::H, 100}, {D::T, 10}});
    makeCurrent(2, dims);
    EXPECT_EQ(classificationCommand(), 0);
    for (const fs::path& shot : shots) EXPECT_TRUE(fs::exists(shot)) << shot;

    // The N screen drawn again from the rules' classes at 355.
    const classify::Classification result = classify(2, dims, design::profileStore().record(), 355);
    ASSERT_TRUE(result.classified());
    // Part 1 is the flange. Class 3 proves that the comparison below is sensitive to fy, since at
    // the offered 235 the flange would have another colour.
    EXPECT_EQ(result.of(Action::N).parts[1], 3);
    // Must be the rectangle the command draws in, or the two pictures would differ. Graphics mode
    // is still on, so startScreen is not called again.
    const graphics::Rect r{1, 1, layout().nx - 1, layout().ny - 1};
    const drawing::RasterFonts fonts = registerClassificationFonts();
    showReport({.rectangle = r, .type = 2, .caption = "N"}, dims, result.of(Action::N));
    const fs::path expected = scratch_ / "expected_n.png";
    ASSERT_TRUE(platform::pc().savePng(expected));
    EXPECT_TRUE(test_support::pictureMatchesReference(shots[0], expected));
    EXPECT_FALSE(platform::pc().keyAvailable());
}

// The built program: a T designed, then main-menu entry 1 asks for fy and
// shows the N, Mu and Mv screens; the menu comes back afterwards.
TEST_F(Classification, FromTheMainMenu) {
    // One folder serves as both the working folder and the drive of the program, and its pictures
    // are read back from there.
    const fs::path folder = scratch_ / "run";
    test_support::copyDeliveredDrive(folder);
    EXPECT_EQ(
        test_support::runHeadless({.program = LOMI_PROGRAM,
                                   .folder = folder,
                                   .keyScript = fs::path(LOMI_SOURCE_DIR) / "classify/tests/scripts/classify_tee.keys",
                                   .driveRoot = folder}),
        0);
    // The title picture only has to be readable; the other three are also compared with each
    // other.
    test_support::Picture title, n, mu, mv;
    ASSERT_TRUE(test_support::readPicture(folder / "title.png", title));
    ASSERT_TRUE(test_support::readPicture(folder / "n.png", n));
    ASSERT_TRUE(test_support::readPicture(folder / "mu.png", mu));
    ASSERT_TRUE(test_support::readPicture(folder / "mv.png", mv));
    // The T's web (c/t 24.3) is class 4 in N and class 1 in Mu: its middle
    // pixel changes colour between the screens.
    EXPECT_NE(n.rgb, mu.rgb);
    EXPECT_NE(mu.rgb, mv.rgb);
    // The dump of the menu shows that the program came back to it after the last screen.
    EXPECT_TRUE(fs::exists(folder / "menu.txt"));
}

}  // namespace
}  // namespace lomi::classify
