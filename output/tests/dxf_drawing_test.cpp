// The sheet: scale, piece length, borders, blocks and title block of the
// drawing, and a drawing that cannot be written.
#include "output/dxf_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "output/dxf_command.h"
#include "output/tests/dxf_test_support.h"
#include "output/tests/profile_words.h"

namespace lomi::output {
namespace {

using section::Dimension;
using section::Family;
using testing::Entity;

// The web is centred: W is half of what the flange leaves beside the 10 mm web, so B = 100 gives W
// = 45 and B = 200 gives W = 95. Total height is F + H, which is how the cases below reach exactly
// 400 with F = 10 and H = 390.
section::DimensionSet tee(double B, double F, double H) {
    section::DimensionSet d = section::makeDimensionSet(Family::P2);
    d.set(Dimension::B, B);
    d.set(Dimension::F, F);
    d.set(Dimension::H, H);
    d.set(Dimension::T, 10);
    d.set(Dimension::W, (B - 10) / 2);
    d.set(Dimension::Throat, 5);
    return d;
}

// Both numbers are expected results, but pieceLength is also fed back into the scale calculation,
// so the two must belong together: 100 up to a total height of 400, 1000 above it.
struct ScaleCase {
    const char* name;
    section::DimensionSet dimensions;
    double pieceLength;
    double scale;
};

// The outline may fill 0.9 of a frame 1300 wide and 975 high. For the tall tee, 520 high with a
// piece of 1000, that is 877.5 / 520 = 1.6875 for the section, 1170 / 1000 = 1.17 for the lateral
// view and 877.5 / 1000 = 0.8775 for the plan; the smallest wins.
const ScaleCase scaleCases[] = {
    // Candidates 1.6875 (section), 1.17 (lateral), 0.8775 (plan).
    {"TallTeeTakesThePlanView", tee(200, 20, 500), 1000, 0.8775},
    {"SquareSectionAllCandidatesEqual", tee(100, 10, 90), 100, 8.775},
    {"HeightOf400mmKeepsTheShortPiece", tee(100, 10, 390), 100, 0.9 * 975 / 400},
    {"HeightAbove400mmTakesTheLongPiece", tee(100, 10, 390.001), 1000, 0.9 * 975 / 1000},
};

class Scales : public ::testing::TestWithParam<ScaleCase> {};

// The scale is computed from the expected piece length, not from the result of pieceLength(), so a
// wrong piece length fails the first check without disturbing the second.
TEST_P(Scales, FillTheTighterFrame) {
    const SectionExtent extent = sectionExtent(GetParam().dimensions);
    EXPECT_EQ(pieceLength(extent.height), GetParam().pieceLength);
    EXPECT_NEAR(outlineScale(extent, GetParam().pieceLength), GetParam().scale, 1e-12);
}

// The case name becomes part of the test's name, and GoogleTest accepts just letters, digits and
// underscores there, each name once per suite. Names with spaces or hyphens would be rejected.
INSTANTIATE_TEST_SUITE_P(DxfDrawing, Scales, ::testing::ValuesIn(scaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The words give the plate sizes as text; computedDimensions turns them and the type into the
// dimension set the scale functions work on.
struct LargestScaleCase {
    const char* name;
    section::ProfileType type;
    const char* words;
};

// Profiles whose texts change rows between the outline scale and the
// drawing's: halving and bisecting the scale found one 1 % to 89 % smaller.
const LargestScaleCase largestScaleCases[] = {
    {"WideBoxWithNarrowUpperFlange", 8, "B=333.3 F=10 C=1000 S=10 H=333.3 T=12 Z=99"},
    {"FlatChannel", 5, "B=800 F=5 H=50 T=25"},
    {"IWithThickPlates", 4, "B=150 F=25 C=400 S=20 H=250 T=15"},
    {"WideTee", 2, "B=1000 F=8 H=800 T=12"},
};

class LargestScale : public ::testing::TestWithParam<LargestScaleCase> {};

// The drawing's scale fits, and no scale above it that a walk down from the
// outline scale in steps of 0.2 % meets does.
TEST_P(LargestScale, IsTheFirstThatFitsFromTheTop) {
    section::ProfileRecord record;
    DrawingInput input;
    input.dimensions = testing::computedDimensions(GetParam().type, GetParam().words, GetParam().name, record);
    const double k = drawingScale(input);
    EXPECT_TRUE(drawingFits(input, k)) << k;
    const SectionExtent extent = sectionExtent(input.dimensions);
    // Steps are relative, so halving the scale takes about 346 of them. The walk ends just above
    // k: 1 / 0.998 is 1.002004, slightly more than 1.002, so the step before k is still tested
    // while k itself, which does fit, is not.
    for (double above = outlineScale(extent, pieceLength(extent.height)); above > k * 1.002; above *= 0.998)
        ASSERT_FALSE(drawingFits(input, above)) << "fits at " << above << ", above " << k;
}

INSTANTIATE_TEST_SUITE_P(DxfDrawing, LargestScale, ::testing::ValuesIn(largestScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// S, H and F are the same for each case, giving the height 12 + 200 + 15 = 227 that the extent
// test expects. L and Z are set for the P4 family alone.
section::DimensionSet flanged(Family family, double B, double C, double W, double X) {
    section::DimensionSet d = section::makeDimensionSet(family);
    d.set(Dimension::B, B);
    d.set(Dimension::C, C);
    d.set(Dimension::W, W);
    d.set(Dimension::X, X);
    d.set(Dimension::S, 12);
    d.set(Dimension::F, 15);
    d.set(Dimension::H, 200);
    d.set(Dimension::T, 10);
    d.set(Dimension::Throat, 5);
    if (family == Family::P4) {
        d.set(Dimension::L, 10);
        d.set(Dimension::Z, 80);
    }
    return d;
}

// The origin is the lower flange's left edge, so left is negative when the upper flange starts
// further left. With B = 150, C = 200, W = 70, X = 40 the upper flange runs from -30 to 120 and
// the lower from 0 to 200: left is -30 and width 230.
struct ExtentCase {
    const char* name;
    section::DimensionSet dimensions;
    double left, width;
};

// The upper flange runs from X - W to X - W + B, the lower one from 0 to C.
const ExtentCase extentCases[] = {
    {"UpperFlangeFurtherRight", flanged(Family::P3, 150, 100, 10, 20), 0, 160},
    {"UpperFlangeFurtherOnBothSides", flanged(Family::P3, 150, 100, 20, 10), -10, 150},
    {"UpperFlangeFurtherLeft", flanged(Family::P3, 150, 200, 70, 40), -30, 230},
    {"BoxLowerFlangeFurtherOnBothSides", flanged(Family::P4, 150, 200, 10, 30), 0, 200},
    {"BoxUpperFlangeFurtherLeft", flanged(Family::P4, 150, 200, 40, 10), -30, 230},
};

class Extents : public ::testing::TestWithParam<ExtentCase> {};

// Exact comparison works here because the inputs are whole numbers, which doubles add and subtract
// without rounding.
TEST_P(Extents, RunFromTheLeftmostToTheRightmostPlateEdge) {
    const SectionExtent extent = sectionExtent(GetParam().dimensions);
    EXPECT_EQ(extent.left, GetParam().left);
    EXPECT_EQ(extent.width, GetParam().width);
    EXPECT_EQ(extent.height, 227);
}

INSTANTIATE_TEST_SUITE_P(DxfDrawing, Extents, ::testing::ValuesIn(extentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Month, minute and second keep two digits: 9:04:07 on 5/03, not 9:4:7 on 5/3.
TEST(DxfDrawing, DateLineWithoutLeadingZerosOnDayAndHour) {
    EXPECT_EQ(dateLine({5, 3, 2026}, {9, 4, 7}), "Data 5/03/2026 ; Ora 9:04:07");
    EXPECT_EQ(dateLine({31, 12, 1999}, {23, 59, 0}), "Data 31/12/1999 ; Ora 23:59:00");
}

// The three title lines cover plain text, text with trailing blanks and a line of blanks alone;
// the sheet test relies on the second being trimmed and the third being left out.
DrawingInput inputFor(const section::DimensionSet& d, std::string name) {
    DrawingInput input;
    input.dimensions = d;
    input.name = std::move(name);
    input.xg = 50;
    input.yg = 60;
    input.titleLines[0] = "first line";
    input.titleLines[1] = "second line   ";
    input.titleLines[2] = "   ";
    // A fixed clock makes the date line predictable and lets two drawings of the same input be
    // compared line by line.
    input.clock = [] { return platform::DateTime{{5, 3, 2026}, {9, 4, 7}}; };
    return input;
}

// The bounds start inverted so that the first point sets all four. Without any point the width
// stays hugely negative, so a check for an expected width fails instead of passing by chance.
struct Extent {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void add(double x, double y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
};

// In a DXF LINE, groups 10 and 20 hold the start point and 11 and 21 the end point. Pass lines
// alone: other entities use these codes differently or lack them.
Extent extentOf(const std::vector<Entity>& lines) {
    Extent e;
    for (const Entity& line : lines) {
        e.add(line.number(10), line.number(20));
        e.add(line.number(11), line.number(21));
    }
    return e;
}

// The entities of the block, or of the ENTITIES section for "".
std::vector<Entity> entitiesIn(const std::vector<Entity>& all, std::string_view block) {
    // Group 2 names both blocks and sections, so the entity type decides which is meant; the block
    // called SECTION is thus not confused with a SECTION marker. End markers clear the flag before
    // the test that collects, which keeps them out of the result. Block references are returned as
    // they stand, not expanded.
    std::vector<Entity> chosen;
    bool inside = false;
    for (const Entity& e : all) {
        if (e.type == "BLOCK") inside = !block.empty() && e.text(2) == block;
        if (e.type == "SECTION") inside = block.empty() && e.text(2) == "ENTITIES";
        if (e.type == "ENDBLK" || e.type == "ENDSEC") inside = false;
        if (inside && e.type != "BLOCK" && e.type != "SECTION") chosen.push_back(e);
    }
    return chosen;
}

TEST(DxfDrawing, SheetBlocksAndTitleBlockOfASquareSection) {
    testing::RecordingStream stream;
    ASSERT_EQ(composeDrawing(stream, inputFor(tee(100, 10, 90), "T 100 with a long name")), drawingWritten);
    // A finished drawing closes its stream exactly once; the failure tests below expect no close
    // at all.
    EXPECT_EQ(stream.closes, 1);
    ASSERT_GE(stream.lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(stream.lines.end() - 2, stream.lines.end()),
              (std::vector<std::string>{"  0", "EOF"}));
    const std::vector<Entity> all = testing::parseEntities(stream.lines);

    // The sheet border spans 4000 x 3000 sheet units.
    const double k = drawingScale(inputFor(tee(100, 10, 90), "x"));
    // This scale comes from an input named "x", while the drawing has a long name. Using k for
    // that drawing's coordinates therefore requires that the name does not influence the scale.
    EXPECT_LT(k, 8.775) << "the plates alone would fill the frames at 8.775";
    const std::vector<Entity> main = testing::select(entitiesIn(all, ""), "LINE", "MAIN");
    ASSERT_EQ(main.size(), 8u) << "sheet border and inner border";
    // The sheet border's four lines come before the inner border's, so the order of writing
    // matters here. The drawing is in section units and the sheet is fitted around it, hence the
    // division by k: at a scale of 2 the border would be 2000 wide.
    const Extent sheet = extentOf({main.begin(), main.begin() + 4});
    EXPECT_NEAR(sheet.x1 - sheet.x0, 4000 / k, 0.05);
    EXPECT_NEAR(sheet.y1 - sheet.y0, 3000 / k, 0.05);

    // The lateral block shows a 1000-unit piece though the drawing shows 100.
    const Extent lateralBlock = extentOf(testing::select(entitiesIn(all, "LATERALVIEW"), "LINE"));
    EXPECT_NEAR(lateralBlock.x1 - lateralBlock.x0, 1000, 0.05);
    const Extent lateralView = extentOf(testing::select(entitiesIn(all, ""), "LINE", "VIEW"));
    EXPECT_NEAR(lateralView.x1 - lateralView.x0, 100, 0.005);
    // The piece runs along y in the plan but along x in the lateral view, so its length is
    // measured on the other axis.
    const Extent planBlock = extentOf(testing::select(entitiesIn(all, "PLANVIEW"), "LINE"));
    EXPECT_NEAR(planBlock.y1 - planBlock.y0, 1000, 0.05);
    EXPECT_TRUE(testing::select(entitiesIn(all, "SECTION"), "TEXT").empty()) << "no dimensions in the blocks";

    // Blank message lines write no text; the name is cut to 20 characters
    // and centred on the sheet.
    const std::vector<Entity> texts = testing::select(entitiesIn(all, ""), "TEXT", "MAIN");
    // Two message lines, the date and the name, in the order they are written.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text(1), "first line");
    EXPECT_EQ(texts[1].text(1), "second line");
    EXPECT_EQ(texts[2].text(1), "Data 5/03/2026 ; Ora 9:04:07");
    EXPECT_NEAR(texts[2].number(10), -1600 / k, 1e-2);
    EXPECT_EQ(texts[3].text(1), "T 100 with a long na");
    // Group 72 with value 1 centres the text horizontally, and its position is then the alignment
    // point in groups 11 and 21 instead of 10 and 20. The value is compared as raw text, so its
    // padding counts.
    EXPECT_EQ(texts[3].text(72), "  1");
    EXPECT_NEAR(texts[3].number(11), 0, 1e-9);
    EXPECT_NEAR(texts[3].number(21), 1350 / k, 1e-2);
}

// The lines of a view: its outline and the dimensions written after it.
std::vector<Entity> viewLines(const std::vector<Entity>& entities, std::string_view layer) {
    // A view begins with an entity on its own layer and lasts until one on another of the four
    // named layers. Layers such as QUOTE leave the flag alone, so dimension lines following the
    // section's outline count as part of the section.
    std::vector<Entity> chosen;
    bool inside = false;
    for (const Entity& e : entities) {
        const std::string on = e.text(8);
        if (on == "SECTION" || on == "PLAN" || on == "VIEW" || on == "MAIN") inside = on == layer;
        if (inside && e.type == "LINE") chosen.push_back(e);
    }
    return chosen;
}

// The section and plan views with all their dimensions stay inside their
// frames, whichever flange reaches further left, and the plan stands under
// the section: their leftmost dimension lines share their abscissa.
class Frames : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(Frames, HoldTheSectionAndThePlanView) {
    testing::RecordingStream stream;
    ASSERT_EQ(composeDrawing(stream, inputFor(GetParam().dimensions, "x")), drawingWritten);
    const std::vector<Entity> entities = entitiesIn(testing::parseEntities(stream.lines), "");
    const Extent sheet = extentOf(testing::select(entities, "LINE", "MAIN"));
    // The scale is recovered from the drawing itself: the outermost MAIN lines are the sheet
    // border, 4000 sheet units wide. A border of 2000 drawing units means k = 2.
    const double k = 4000 / (sheet.x1 - sheet.x0);
    const double tolerance = 0.05;  // coordinates have four significant digits

    struct Frame {
        const char* layer;
        double x0, y0, x1, y1;
    };
    double leftmost[2] = {};
    int i = 0;
    // Frames are in sheet units with the origin at the sheet's centre. The order matters: the
    // section fills leftmost[0] and the plan leftmost[1], which are compared after the loop.
    for (const Frame& frame : {Frame{"SECTION", -1400, 75, -100, 1050}, Frame{"PLAN", -1400, -1050, -100, -75}}) {
        const Extent view = extentOf(viewLines(entities, frame.layer));
        // The left limit is 65 sheet units tighter than the frame, at -1335 / k; the other three
        // sides may reach the frame itself.
        EXPECT_GE(view.x0, (frame.x0 + 65) / k - tolerance) << frame.layer;
        EXPECT_LE(view.x1, frame.x1 / k + tolerance) << frame.layer;
        EXPECT_GE(view.y0, frame.y0 / k - tolerance) << frame.layer;
        EXPECT_LE(view.y1, frame.y1 / k + tolerance) << frame.layer;
        leftmost[i++] = view.x0;
    }
    EXPECT_NEAR(leftmost[0], leftmost[1], tolerance);
    // The dimension B above the section starts at the upper flange's left end.
    const std::vector<Entity> section = testing::select(entities, "LINE", "SECTION");
    const std::vector<Entity> quotes = testing::select(entities, "LINE", "QUOTE");
    ASSERT_FALSE(section.empty());
    ASSERT_FALSE(quotes.empty());
    // Depends on writing order: the first outline line starts at the upper flange's left end, and
    // the first dimension line is the one for B.
    EXPECT_NEAR(quotes[0].number(10), section[0].number(10), tolerance);
}

// The hidden lines' dashes and gaps are fixed on the sheet, whatever the
// scale: 28.6 and 14.3 sheet units, four of each.
TEST(DxfDrawing, HiddenDashesAreFixedOnTheSheet) {
    // Two sizes far apart: the outline scales alone are 8.775 for the first and 877.5 / 9050,
    // about 0.097, for the second, so a pattern fixed in drawing units could not match both.
    for (const section::DimensionSet& d : {tee(100, 10, 90), tee(2000, 50, 9000)}) {
        testing::RecordingStream stream;
        ASSERT_EQ(composeDrawing(stream, inputFor(d, "x")), drawingWritten);
        const double k = drawingScale(inputFor(d, "x"));
        const std::vector<Entity> types = testing::select(testing::parseEntities(stream.lines), "LTYPE");
        ASSERT_EQ(types.size(), 1u);
        std::vector<double> elements;
        // Group 49 repeats once per pattern element, so the groups are walked one by one. Positive
        // lengths are dashes and negative ones gaps; multiplying by k brings them back to sheet
        // units.
        for (const auto& [code, value] : types[0].groups)
            if (code == 49) elements.push_back(std::stod(value) * k);
        ASSERT_EQ(elements.size(), 8u);
        for (std::size_t i = 0; i < elements.size(); ++i)
            EXPECT_NEAR(elements[i], i % 2 == 0 ? hiddenDash : -hiddenGap, 5e-3) << i;
        // Group 40 holds the length of the whole pattern, gaps counted as positive: 4 * (28.6 +
        // 14.3) = 171.6 sheet units.
        EXPECT_NEAR(types[0].number(40) * k, 4 * (hiddenDash + hiddenGap), 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(DxfDrawing, Frames, ::testing::ValuesIn(extentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DxfDrawing, EmptyNameWritesNoNameText) {
    testing::RecordingStream stream;
    ASSERT_EQ(composeDrawing(stream, inputFor(tee(100, 10, 90), "")), drawingWritten);
    const std::vector<Entity> texts =
        testing::select(entitiesIn(testing::parseEntities(stream.lines), ""), "TEXT", "MAIN");
    // The two message lines and the date remain; with a name there would be four.
    EXPECT_EQ(texts.size(), 3u);
}

TEST(DxfDrawing, ScaleNotPositiveWritesNothing) {
    testing::RecordingStream stream;
    // The negative flange width leaves no positive scale, and this must be found before the first
    // line goes out, since the stream is expected to stay empty.
    EXPECT_EQ(composeDrawing(stream, inputFor(tee(-100, 10, 90), "x")), drawingScaleNotPositive);
    EXPECT_TRUE(stream.lines.empty());
    EXPECT_EQ(stream.closes, 0) << "nothing to finish: the caller drops the file";
}

TEST(DxfCommand, DoesNothingWithoutAProfile) {
    // A prompt would wait for a key the empty script does not have.
    auto previous = platform::installPc(platform::makeHeadlessPc({}));
    // An unchanged generation shows that the command returned without touching the screen.
    const std::uint64_t generation = platform::pc().screenGeneration();
    EXPECT_EQ(dxfDrawingCommand(), 1);
    EXPECT_EQ(platform::pc().screenGeneration(), generation);
    // Put back the previous machine for the tests that follow. The checks above are EXPECTs, so a
    // failing one still gets here.
    platform::installPc(std::move(previous));
}

// A drawing with any line missing, or lost when the stream is flushed and
// closed, is reported as not written, and nothing follows the failed line.
TEST(DxfDrawing, AFailedLineOrCloseIsReportedAsNotWritten) {
    testing::RecordingStream whole;
    ASSERT_EQ(composeDrawing(whole, inputFor(tee(100, 10, 90), "x")), drawingWritten);
    const long count = static_cast<long>(whole.lines.size());
    // failAt is the number of lines accepted before the failure: none, half of them, or all but
    // the last.
    for (long failAt : {0L, count / 2, count - 1}) {
        testing::RecordingStream stream(failAt);
        EXPECT_EQ(composeDrawing(stream, inputFor(tee(100, 10, 90), "x")), drawingNotWritten) << failAt;
        EXPECT_EQ(static_cast<long>(stream.lines.size()), failAt);
        EXPECT_EQ(stream.closes, 0) << "the caller drops what was written";
    }
    // With -1 no line fails, and the second argument makes the close fail instead. The complete
    // text has arrived, yet the result must still be a failure, because buffered data can be lost
    // at that point.
    testing::RecordingStream lostAtClose(-1, true);
    EXPECT_EQ(composeDrawing(lostAtClose, inputFor(tee(100, 10, 90), "x")), drawingNotWritten);
    EXPECT_EQ(lostAtClose.lines, whole.lines);
}

TEST(DxfDrawing, AFullDiskIsReportedAsNotWritten) {
    platform::DosFile file;
    // On Linux /dev/full opens normally but refuses data with "no space left". Buffering may delay
    // that error until the flush or close, so this exercises the real file stream's reporting.
    ASSERT_TRUE(file.open(platform::DosDrive("/dev"), "\\full", "wt"));
    DosFileDxfStream stream(file);
    EXPECT_EQ(composeDrawing(stream, inputFor(tee(100, 10, 90), "x")), drawingNotWritten);
}

}  // namespace
}  // namespace lomi::output
