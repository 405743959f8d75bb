/*
 * Drives the catalogue search from a typed key script to its outcome message and compares the
 * screens on the way with text built by headingLine and profileLine, which the table line tests
 * check by themselves. The screen tests first store profiles on the scratch drive, put them in the
 * order of the Iu index, then start the PC and run the search command. Snapshot n is the screen
 * after n key steps, so wait 0 is the table as it opens and the last one is the outcome message.
 * Criteria, unit, current profile and file damage must be in place before the search starts, since
 * the whole script runs within that one call.
 */
#include "catalogue/search_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/search_criteria.h"
#include "catalogue/store.h"
#include "catalogue/tests/screen_fixture.h"
#include "design/current_profile.h"
#include "drawing/section_drawing.h"
#include "graphics/layout.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "section/families.h"
#include "section/profile.h"
#include "tests/support/reference_image.h"

namespace lomi::catalogue::testing {
namespace {

namespace fs = std::filesystem;
using section::Family;
using services::testing::fromCp437;

// On 640 x 480 with 80 x 30 cells: the heading on row 15, ten profile rows,
// 50 scrolling columns from column 22, status line 1 on row 29.
constexpr int headingRow = 15, tableLines = 11, nameColumn = 2, scrollColumn = 22, scrollWidth = 50;
// Rows and columns count from 1 and pixels from 0: with 16 pixel rows to a cell, row 15 covers y
// 224 to 239 and row 29 covers y 448 to 463.
constexpr int statusRow = 29;

// A computed profile of the type: the family's start dimensions times scale.
StoredProfile computedProfile(const std::string& name, section::ProfileType type, double scale) {
    // Record and dimensions agree because the properties are computed from the scaled values; the
    // outline is needed for the call and then dropped. The check is an EXPECT because an ASSERT
    // cannot stand in a function that returns a value.
    StoredProfile p;
    p.dimensions = section::DimensionMemory::startValues(section::familyOf(type));
    // Scales just the values the family uses; the rest of the array stays as startValues left it.
    for (std::size_t k = 0; k < section::dimensionCount(p.dimensions.family); ++k) p.dimensions.values[k] *= scale;
    section::SectionOutline outline;
    EXPECT_EQ(section::computeProfile(p.dimensions, type, p.record, outline), section::statusOk);
    section::setRecordName(p.record, name);
    return p;
}

// Profiles of one type growing in every dimension, so their Iu grows too.
std::vector<StoredProfile> growingProfiles(int count, section::ProfileType type = 4) {
    std::vector<StoredProfile> profiles;
    // Names and sizes grow together: k = 0 gives HE 100 at scale 1.0, k = 13 gives HE 230 at scale
    // 2.3. Store order is therefore also Iu order.
    for (int k = 0; k < count; ++k)
        profiles.push_back(computedProfile("HE " + std::to_string(100 + 10 * k), type, 1.0 + 0.1 * k));
    return profiles;
}

// Ties the stored profiles, the key script and the snapshots together: p[i - 1] from store() is
// what line i of an unscrolled table must show.
class SearchScreen : public CatalogueScreenTest {
protected:
    // Stores the profiles; returns them in the order of the Iu index.
    std::vector<StoredProfile> store(std::vector<StoredProfile> profiles) {
        // Sorts its own copy of the profiles after storing them, so the files keep the order
        // given. A second call returns just the profiles passed to it, not the whole catalogue.
        const platform::DosDrive drive(driveRoot);
        EXPECT_EQ(appendProfiles(drive, profiles), appendStored);
        std::stable_sort(profiles.begin(), profiles.end(), [](const StoredProfile& a, const StoredProfile& b) {
            return a.record.properties[section::Property::Iu] < b.record.properties[section::Property::Iu];
        });
        return profiles;
    }

    // Runs the search command; the script ends with the key of the outcome's wait.
    void search(const std::string& keys) {
        // The added Space answers the wait of the outcome message. The keys passed must therefore
        // use up every wait before it: with one too few the Space goes to the table, and the next
        // wait finds the script at its end and fails the test.
        startPc(keys + " Space");
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_EQ(searchCatalogue(), 0);
    }

    // Throws when the script led to fewer waits than the test expects, instead of reading past the
    // end.
    const Snapshot& at(std::size_t wait) const { return snapshots().at(wait); }
    const Snapshot& last() const { return snapshots().back(); }

    // What row i of the table shows: the name and the scrolling part from offset.
    static std::u32string shown(const std::string& line, std::size_t offset = 20) {
        // The first 20 characters, the name, stay in place while 50 characters scroll beside them.
        // Offset 20 is the first property column; a line has 400 characters, so 350 is the last
        // offset with a full 50 left.
        return fromCp437(line.substr(0, 20) + line.substr(offset, scrollWidth));
    }
    // Row 0 is the heading and rows 1 to 10 are the profile lines.
    static std::u32string row(const Snapshot& s, int i) { return s.text(headingRow + i, nameColumn, 20 + scrollWidth); }

    // Compares as many cells as the message has characters, from column 1 of the status line. The
    // conversion from code page 437 comes first so that one character stands for one cell.
    void expectOutcome(int number) const {
        const std::u32string text = fromCp437(services::readMessage(number));
        EXPECT_EQ(last().text(statusRow, 1, static_cast<int>(text.size())), text) << "message " << number;
    }
};

// Needs no PC: the layout follows from the pixel and cell counts alone.
TEST(SearchLayoutOf, TheVgaMode) {
    graphics::GraphicsLayout g;
    g.nx = 640, g.ny = 480, g.textColumns = 80, g.textRows = 30;
    const SearchLayout s = searchLayout(g);
    EXPECT_EQ(s.table.firstRow, headingRow);
    EXPECT_EQ(s.table.firstColumn, nameColumn);
    EXPECT_EQ(s.table.lines, tableLines);
    EXPECT_EQ(s.table.width, 77);
    // cw = 8, rh = 16: the first panel (9, 16, 631, 415), its middle half of the upper half.
    EXPECT_EQ((std::vector<int>{s.preview.x1, s.preview.y1, s.preview.x2, s.preview.y2}),
              (std::vector<int>{164, 16, 476, 213}));
    // The list starts four pixels below the preview. The eleven table lines, from y 224 to y 399,
    // lie inside it.
    EXPECT_EQ((std::vector<int>{s.list.x1, s.list.y1, s.list.x2, s.list.y2}), (std::vector<int>{1, 217, 631, 413}));
}

// Here a cell is 350 / 25 = 14 pixels high. The eight lines are the heading and seven profiles;
// the preview keeps its x range because the width and the column count are the same as on VGA.
TEST(SearchLayoutOf, TheEgaMode) {
    graphics::GraphicsLayout g;
    g.nx = 640, g.ny = 350, g.textColumns = 80, g.textRows = 25;
    const SearchLayout s = searchLayout(g);
    EXPECT_EQ(s.table.firstRow, 13);
    EXPECT_EQ(s.table.lines, 8);
    EXPECT_EQ((std::vector<int>{s.preview.x1, s.preview.y1, s.preview.x2, s.preview.y2}),
              (std::vector<int>{164, 14, 476, 151}));
}

// After the 20 blank name characters come 27 property columns of ten characters, the last of them
// Sp at 280, and then the dimensions from 290. P2 has six of these and ends at 350, P3 nine and
// ends at 380, P4 eleven, which fill the line to 400.
TEST(TableLines, HeadingFollowsTheFamily) {
    const std::string p3 = headingLine(Family::P3);
    ASSERT_EQ(p3.size(), lineLength);
    EXPECT_EQ(p3.substr(0, 30), std::string(25, ' ') + "A    ");
    EXPECT_EQ(p3.substr(280, 10), "    Sp    ");
    EXPECT_EQ(p3.substr(290, 20), "     H         h    ");
    EXPECT_EQ(p3.substr(360, 40), "    o2        sg    " + std::string(20, ' '));
    EXPECT_EQ(headingLine(Family::P2).substr(290, 60), "     H         h         B         b        o1        sg    ");
    EXPECT_EQ(headingLine(Family::P4).substr(380, 20), "    o3        sg    ");
}

// The factor 10 divides a value once for each power of length in it: A becomes 7810 / 10^2 = 78.1,
// Ix 5.7e7 / 10^4 = 5700 and Wu -2.98e-8 / 10^3 = -2.98e-11. A negative number gives up one
// decimal for its sign, so it still takes nine characters.
TEST(TableLines, ProfileInTheUnit) {
    section::ProfileRecord record;
    section::setRecordName(record, "HEB 200");
    record.properties[section::Property::A] = 7810;       // mm^2
    record.properties[section::Property::Ix] = 5.7e7f;    // mm^4
    record.properties[section::Property::Ixy] = -1.5e6f;  // a negative value after a positive one
    record.properties[section::Property::Wu] = -2.98e-8f;
    record.properties[section::Property::alpha] = -0.0f;
    record.properties[section::Property::p] = 613;  // N/m, not scaled
    record.properties[section::Property::Sp] = 0.0019f;
    section::DimensionSet dimensions = section::DimensionMemory::startValues(Family::P2);
    const std::string line = profileLine(record, dimensions, 10);  // centimetres
    ASSERT_EQ(line.size(), lineLength);
    EXPECT_EQ(line.substr(0, 20), "HEB 200             ");
    EXPECT_EQ(line.substr(20, 10), " 7.810E+01");
    EXPECT_EQ(line.substr(30, 10), " 5.700E+03");
    EXPECT_EQ(line.substr(50, 10), " -1.50E+02");
    EXPECT_EQ(line.substr(60, 10), " -2.98E-11");
    // Negative zero must print without a sign.
    EXPECT_EQ(line.substr(20 + 11 * 10, 10), " 0.000E+00");
    // The columns have no separator of their own, so this leading blank is what keeps neighbouring
    // numbers apart.
    for (std::size_t column = 20; column < 350; column += 10)
        EXPECT_EQ(line[column], ' ') << "a blank before the column at " << column;
    EXPECT_EQ(line.substr(20 + 12 * 10, 10), " 6.130E+02");
    // Sp comes out as stored, like p, although the unit is centimetres.
    EXPECT_EQ(line.substr(20 + 26 * 10, 10), " 1.900E-03");
    // 100, 10, 150, 15, 40, 7 mm in cm; the throat as stored, divided by the factor.
    EXPECT_EQ(line.substr(290, 60), " 1.000E+01 1.000E+00 1.500E+01 1.500E+00 4.000E+00 7.000E-01");
    // P2 has no seventh dimension, so the columns other families use stay blank.
    EXPECT_EQ(line.substr(350), std::string(50, ' '));
}

// The first line is highlighted when the table opens, so two Downs reach the third profile and the
// third Down has nowhere to go.
TEST_F(SearchScreen, ThreeMatchesGiveFourLinesAndTheLastDownBeeps) {
    const std::vector<StoredProfile> p = store(growingProfiles(3));
    search("Down Down Down Esc");
    const Snapshot& opened = at(0);
    EXPECT_EQ(row(opened, 0), shown(headingLine(Family::P3)));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(row(opened, i), shown(profileLine(p[i - 1].record, p[i - 1].dimensions, 1))) << "line " << i;
    // Lines without a profile are blank over their full 70 cells.
    EXPECT_EQ(row(opened, 4), std::u32string(70, U' '));
    // The label stands at index 25 of the heading, and the table starts at column 2: 2 + 25 = 27.
    EXPECT_EQ(opened.colours(headingRow, 27).text, 9);  // the "A"
    // Colour 15 marks the highlighted line and 3 the others.
    EXPECT_EQ(opened.colours(headingRow + 1, 3).text, 15);
    EXPECT_EQ(opened.colours(headingRow + 2, 3).text, 3);

    EXPECT_EQ(at(2).colours(headingRow + 1, 3).text, 3);
    EXPECT_EQ(at(2).colours(headingRow + 3, 3).text, 15);
    // The beep comes after three typed steps, so it belongs to the last Down and not to Esc.
    EXPECT_EQ(beeps(), std::vector<int>{3});
    expectOutcome(253);
    // Leaving with Esc takes no profile over.
    EXPECT_FALSE(design::profileStore().hasProfile());
}

// Ten of the fourteen profiles fit. Nine Downs bring the highlight to the bottom line, and from
// there on the list moves under it.
TEST_F(SearchScreen, MoreMatchesThanLinesScrollBothWays) {
    const std::vector<StoredProfile> p = store(growingProfiles(14));
    std::string keys;
    for (int k = 0; k < 12; ++k) keys += "Down ";
    for (int k = 0; k < 10; ++k) keys += "Up ";
    search(keys + "Esc");
    // Neither end is passed: the highlight turns back at profile 13 of 14 and stops at profile 3.
    EXPECT_TRUE(beeps().empty());

    // Twelve down: profiles 4 to 13 on the lines, 13 highlighted.
    const Snapshot& down = at(12);
    for (int i = 1; i < tableLines; ++i)
        EXPECT_EQ(row(down, i), shown(profileLine(p[i + 2].record, p[i + 2].dimensions, 1))) << "line " << i;
    EXPECT_EQ(down.colours(headingRow + 10, 3).text, 15);
    // Ten up: nine to the top line, one more scrolls: profiles 3 to 12, 3 highlighted.
    const Snapshot& up = at(22);
    for (int i = 1; i < tableLines; ++i)
        EXPECT_EQ(row(up, i), shown(profileLine(p[i + 1].record, p[i + 1].dimensions, 1))) << "line " << i;
    EXPECT_EQ(up.colours(headingRow + 1, 3).text, 15);

    // The drawing shows the highlighted profile: drawing it again changes nothing.
    const graphics::Rect panel = graphics::layout().panel;
    // Reads the PC's present screen and not a snapshot, so it relies on the drawing still standing
    // after the search has returned.
    auto panelPixels = [&panel] {
        std::vector<int> pixels;
        for (int y = panel.y1; y <= panel.y2; ++y)
            for (int x = panel.x1; x <= panel.x2; ++x) pixels.push_back(platform::pc().pixel(x, y));
        return pixels;
    };
    // Must be read before the first redraw, which paints over the same panel.
    const std::vector<int> shownDrawing = panelPixels();
    // Uses the panel, the dimensions mode and the name and type from the record; any other option
    // would change pixels and spoil the comparison.
    auto redraw = [&panel](const StoredProfile& profile) {
        drawing::SectionDrawingOptions options;
        options.name = section::recordName(profile.record);
        options.mode = drawing::modeDimensions;
        options.viewport = panel;
        options.type = profile.record.type;
        drawing::drawSection(profile.dimensions, options);
    };
    // Drawing a different profile first shows that the comparison can tell two drawings apart, and
    // makes the next redraw really replace something.
    redraw(p[3]);
    ASSERT_NE(panelPixels(), shownDrawing) << "the drawings of two profiles differ";
    redraw(p[2]);
    EXPECT_EQ(panelPixels(), shownDrawing);
}

// Step 1, Left, beeps at offset 20. The 33 Rights lead to 20 + 33 * 10 = 350 at wait 34, step 35
// beeps there, and the last Left returns to 340.
TEST_F(SearchScreen, ScrollsSidewaysInStepsOfTenBetweenItsEnds) {
    const std::vector<StoredProfile> p = store(growingProfiles(2));
    std::string keys = "Left ";
    for (int k = 0; k < 33; ++k) keys += "Right ";
    search(keys + "Right Left Esc");
    EXPECT_EQ(beeps(), (std::vector<int>{1, 35}));
    const std::string line = profileLine(p[0].record, p[0].dimensions, 1);
    EXPECT_EQ(row(at(2), 1), shown(line, 30));
    EXPECT_EQ(row(at(34), 0), shown(headingLine(Family::P3), 350));
    EXPECT_EQ(row(at(34), 1), shown(line, 350));
    EXPECT_EQ(row(at(36), 1), shown(line, 340));
}

// The heading can name the dimensions of one family at a time, while each line prints its own
// profile's dimensions whatever the heading says.
TEST_F(SearchScreen, HeadingFollowsTheFamilyOfTheHighlightedProfile) {
    const std::vector<StoredProfile> p =
        store({computedProfile("T", 2, 1.0), computedProfile("I", 4, 1.0), computedProfile("BOX", 7, 0.1)});
    // Neighbours in Iu order must differ in family, or a Down would leave the heading as it was
    // and prove nothing.
    ASSERT_TRUE(p[0].dimensions.family != p[1].dimensions.family && p[1].dimensions.family != p[2].dimensions.family);
    std::string keys;
    for (int k = 0; k < 27; ++k) keys += "Right ";  // offset 290: the dimensions
    search(keys + "Down Down Esc");
    for (int wait : {27, 28, 29}) {
        const Snapshot& s = at(static_cast<std::size_t>(wait));
        const int highlighted = wait - 26;
        EXPECT_EQ(row(s, 0), shown(headingLine(p[highlighted - 1].dimensions.family), 290)) << "wait " << wait;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(row(s, i), shown(profileLine(p[i - 1].record, p[i - 1].dimensions, 1), 290))
                << "wait " << wait << " line " << i;
    }
}

TEST_F(SearchScreen, FitsTheEgaScreen) {
    const std::vector<StoredProfile> p = store(growingProfiles(9));
    // Calls startPc itself because search() always takes the default adapter, so the closing Space
    // is written out here.
    startPc("Down Down Down Down Down Down Down Esc Space", platform::DisplayHardware::Ega);
    ASSERT_EQ(searchCatalogue(), 0);
    // 640 x 350 with 80 x 25 cells: the heading on row 13 and seven profile lines.
    const Snapshot& s = at(7);
    EXPECT_EQ(s.text(13, nameColumn, 70), shown(headingLine(Family::P3)));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(s.text(13 + i, nameColumn, 70), shown(profileLine(p[i].record, p[i].dimensions, 1))) << "line " << i;
    // Row 21 is the first below the table, which ends on row 13 + 7 = 20.
    EXPECT_EQ(s.text(21, nameColumn, 70), std::u32string(70, U' '));
    EXPECT_TRUE(beeps().empty());
}

// Indexes by the enum's value, so the names must stand in the order of platform::DisplayHardware.
// They become part of test names, for which gtest takes letters and digits.
std::string hardwareName(platform::DisplayHardware hardware) {
    constexpr const char* names[] = {"Vga", "Ega", "Ega64", "EgaMono", "Cga", "Hercules", "Mcga", "VgaMono", "Mda"};
    return names[static_cast<int>(hardware)];
}

class SearchTableColours : public SearchScreen, public ::testing::WithParamInterface<platform::DisplayHardware> {};

// On every adapter the highlighted line looks unlike the other lines and the
// heading, and the heading unlike the lines: by colour, or by its underline
// (a line along the foot of its cells, under the blank name columns too).
TEST_P(SearchTableColours, TheHighlightAndTheHeadingStandOut) {
    store(growingProfiles(3));
    startPc("Esc Space", GetParam());
    ASSERT_EQ(searchCatalogue(), 0);
    const Snapshot& s = at(0);
    // The heading's row depends on the adapter, so it comes from the layout in force after the
    // search and not from headingRow.
    const int heading = searchLayout(graphics::layout()).table.firstRow;
    const services::testing::CellColours headingCell = s.colours(heading, 27);  // the "A"
    const services::testing::CellColours highlighted = s.colours(heading + 1, 3);
    const services::testing::CellColours other = s.colours(heading + 2, 3);
    EXPECT_NE(highlighted, other);
    EXPECT_NE(highlighted, headingCell);
    const int cellHeight = s.frame.height / static_cast<int>(s.rows.size());
    const int cellWidth = s.frame.width / 80;
    // Text rows count from 1, so row times height is the first pixel row below the cell, and one
    // less is its foot: 15 * 16 - 1 = 239 on VGA.
    const int underlineY = heading * cellHeight - 1;
    // The middle of the first name cell, which is blank in the heading, so a pixel set there is
    // the underline and not part of a letter.
    const int blankNameX = (nameColumn - 1) * cellWidth + cellWidth / 2;
    const bool underlined = s.frame.pixels[static_cast<std::size_t>(underlineY * s.frame.width + blankNameX)] !=
                            s.colours(heading, nameColumn).background;
    EXPECT_TRUE(headingCell != other || underlined);
    // Demands the underline on two-colour screens and forbids it on all others.
    EXPECT_EQ(underlined, graphics::layout().colours == 2) << "underlined only where colours cannot tell it";
}

// Mda is left out: it has no graphics mode, and the search ends the program there, as the death
// test at the end shows.
INSTANTIATE_TEST_SUITE_P(EveryAdapter, SearchTableColours,
                         ::testing::Values(platform::DisplayHardware::Vga, platform::DisplayHardware::VgaMono,
                                           platform::DisplayHardware::Ega, platform::DisplayHardware::Ega64,
                                           platform::DisplayHardware::EgaMono, platform::DisplayHardware::Cga,
                                           platform::DisplayHardware::Mcga, platform::DisplayHardware::Hercules),
                         [](const auto& info) { return hardwareName(info.param); });

TEST_F(SearchScreen, ShowsValuesInTheCurrentUnit) {
    const std::vector<StoredProfile> p = store(growingProfiles(1));
    // Unit 1 is centimetres, hence the factor 10 in the expected line. It must be set before the
    // search draws its table.
    services::setCurrentUnit(1);
    search("Esc");
    EXPECT_EQ(row(at(0), 1), shown(profileLine(p[0].record, p[0].dimensions, 10)));
}

// The three types are of different kinds, so taking over the wrong line would show in the type,
// the name and the dimensions.
TEST_F(SearchScreen, EnterTakesTheHighlightedProfileOver) {
    const std::vector<StoredProfile> p =
        store({computedProfile("T", 2, 1.0), computedProfile("I", 5, 1.3), computedProfile("U", 6, 1.1)});
    const auto i = std::find_if(p.begin(), p.end(), [](const StoredProfile& s) { return s.record.type == 5; });
    ASSERT_NE(i, p.end());
    std::string keys;
    // One Down for each profile before the wanted one in Iu order, however the computed values
    // happen to sort them.
    for (auto k = p.begin(); k != i; ++k) keys += "Down ";
    search(keys + "Enter");

    expectOutcome(255);
    // From here on the name store means this reference and hides the fixture's function.
    const section::ProfileStore& store = design::profileStore();
    ASSERT_TRUE(store.hasProfile());
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(store.currentType(), 5);
    EXPECT_EQ(section::recordName(store.record()), "I");
    EXPECT_EQ(store.record().properties.values, i->record.properties.values);
    // The outline is the one the family computation builds.
    section::ProfileRecord record;
    // Computed afresh from the dimensions for comparison; a few coordinates and the plate count
    // stand for the whole outline.
    section::SectionOutline outline;
    ASSERT_EQ(section::computeProfile(i->dimensions, 5, record, outline), section::statusOk);
    EXPECT_EQ(store.outline().complete, 1);
    EXPECT_EQ(store.outline().plateCount, outline.plateCount);
    EXPECT_EQ(store.outline().plates[0].x, outline.plates[0].x);
    EXPECT_EQ(store.outline().welds[0].y, outline.welds[0].y);

    // The profile's own family, P3, receives its dimensions unchanged; P2 and P4 are seeded from
    // them, so a change of family starts from a similar section.
    const section::DimensionMemory& memory = design::dimensionMemory();
    EXPECT_EQ(memory.get(Family::P3).values, i->dimensions.values);
    EXPECT_EQ(memory.get(Family::P2).values, section::seedFamily(i->dimensions, Family::P2).values);
    EXPECT_EQ(memory.get(Family::P4).values, section::seedFamily(i->dimensions, Family::P4).values);
}

TEST_F(SearchScreen, EscLeavesTheCurrentProfileAlone) {
    store(growingProfiles(2));
    section::ProfileStore& store = design::profileStore();
    // Makes a current profile by hand, so that there is something for the search to disturb.
    ASSERT_TRUE(store.replace());
    section::setRecordName(store.record(), "MINE");
    store.setCurrentType(8);
    // A copy and not a reference, since it must keep the values from before the search.
    const section::DimensionMemory before = design::dimensionMemory();
    search("Down Esc");
    expectOutcome(253);
    EXPECT_EQ(section::recordName(store.record()), "MINE");
    EXPECT_EQ(store.currentType(), 8);
    for (Family f : {Family::P2, Family::P3, Family::P4})
        EXPECT_EQ(design::dimensionMemory().get(f).values, before.get(f).values);
}

TEST_F(SearchScreen, NoMatchShowsItsMessage) {
    store(growingProfiles(3));
    searchCriteria().namePrefix = "IPE";
    // With no keys the script is just the closing Space: the table must not open, as it would take
    // that key.
    search("");
    expectOutcome(254);
}

// The delivered files are there but hold no profiles, which counts as no match and not as an
// error.
TEST_F(SearchScreen, AnEmptyCatalogueHasNoMatch) {
    search("");
    expectOutcome(254);
}

// Nothing is stored here either, yet a missing file must give 256 and not the no-match message
// 254.
TEST_F(SearchScreen, MissingFilesAreAnError) {
    fs::remove(driveRoot / "varno" / "p3.shp");
    search("");
    expectOutcome(256);
}

TEST_F(SearchScreen, StaleIndexesAreRebuiltWithAWordBeforeTheSearch) {
    std::vector<StoredProfile> p = store(growingProfiles(2));
    const fs::path iu = driveRoot / "varno" / "iu.ndx", saved = driveRoot / "iu.old";
    fs::copy_file(iu, saved);
    // store() returns just the new profile. At scale 3.0 it sorts behind the other two, so
    // appending it keeps p in Iu order.
    p.push_back(store({computedProfile("NEW", 4, 3.0)}).front());    // the largest Iu
    fs::copy_file(saved, iu, fs::copy_options::overwrite_existing);  // as a crash before its rename leaves it

    // The attention message takes wait 0, which moves the table to wait 1.
    search("Enter Esc");  // a key for the message, Esc leaves the table
    const std::u32string text = fromCp437(services::readMessage(257));
    EXPECT_NE(at(0).rows.back().find(text), std::u32string::npos) << "the attention message";
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(row(at(1), i), shown(profileLine(p[i - 1].record, p[i - 1].dimensions, 1))) << "line " << i;
    expectOutcome(253);
}

TEST_F(SearchScreen, ADamagedCatalogueFileDuringTheBrowseEndsItWithError) {
    store(growingProfiles(14));
    // The index still names the profiles the cut file no longer holds.
    fs::resize_file(driveRoot / "varno" / "p3.shp", 4 + 11 * (130 + 72));
    std::string keys;
    for (int k = 0; k < 11; ++k) keys += "Down ";
    // No Esc is needed: the failed read ends the browse by itself, and the next wait is the error
    // message.
    search(keys);
    expectOutcome(256);
    EXPECT_FALSE(design::profileStore().hasProfile());
}

TEST_F(SearchScreen, ACatalogueAnotherProgramKeepsEndsTheSearchWithItsMessage) {
    store(growingProfiles(2));
    // Stays in scope to the end of the test, so the lock is held while the search tries to get its
    // own.
    platform::HostFileLock other;
    ASSERT_EQ(lockCatalogue(platform::DosDrive(driveRoot), platform::LockMode::Exclusive, {}, other),
              platform::LockStatus::Held);
    // The environment belongs to the whole process, so the variable is removed again after the
    // search for the sake of later tests.
    setenv("LOMI_LOCK_WAIT", "0.05", 1);
    search("");
    unsetenv("LOMI_LOCK_WAIT");
    expectOutcome(347);
}

TEST_F(SearchScreen, OtherKeysBeep) {
    store(growingProfiles(2));
    // Three steps that mean nothing to the table beep one after the other and leave it open for
    // Esc.
    search("\"x\" PgDn Tab Esc");
    EXPECT_EQ(beeps(), (std::vector<int>{1, 2, 3}));
}

// The screen as it waits for the first key: a T drawn with its dimension
// lines over three profiles of the three kinds of P2 and P3 (rewrite it with
// LOMI_UPDATE_REFERENCES=1 when the screen changes on purpose).
TEST_F(SearchScreen, MatchesTheReferencePicture) {
    store({computedProfile("T 150", 2, 1.0), computedProfile("I 120", 4, 1.0), computedProfile("C 130", 6, 1.1)});
    // The shot step saves the opening screen, before Esc can change it.
    search("shot " + (scratch_ / "search.png").string() + " Esc");
    EXPECT_TRUE(test_support::pictureMatchesReference(scratch_ / "search.png",
                                                      test_support::referencePicture("search_screen.png")));
}

TEST(SearchScreenDeathTest, NoGraphicsModeEndsTheProgram) {
    // Runs the binary anew for the child process instead of continuing from a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, so neither the installed PC nor the exit touches this
    // process. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            platform::installPc(platform::makeHeadlessPc({.keyScript = "Esc", .adapter = "mda"}));
            static_cast<void>(searchCatalogue());  // stops the process
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace lomi::catalogue::testing
