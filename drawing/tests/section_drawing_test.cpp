#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "drawing/section_drawing.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"
#include "section/families.h"
#include "section/profile.h"
#include "tests/support/reference_image.h"

namespace lomi::drawing {
namespace {

using graphics::Rect;
using section::DimensionSet;
using section::Family;

// A 400 x 400 viewport in the top-left corner of a 640 x 480 screen, where a
// section 100 units wide and high is drawn at 2.6 pixels per unit from (70, 70).
constexpr Rect viewportRect{0, 0, 400, 400};

DimensionSet dims(Family family, std::initializer_list<double> storageOrder) {
    DimensionSet set = section::makeDimensionSet(family);
    std::size_t i = 0;
    for (double v : storageOrder) set.values[i++] = v;
    return set;
}

// One sensible profile of each type (storage order).
DimensionSet profileOfType(int type) {
    switch (type) {
        case 1: return dims(Family::P2, {100, 10, 150, 15, 0, 7});
        case 2: return dims(Family::P2, {100, 10, 150, 15, 70, 7});
        case 3: return dims(Family::P2, {100, 10, 150, 15, 40, 7});
        case 4: return dims(Family::P3, {100, 10, 150, 15, 180, 10, 70, 85, 10});
        case 5: return dims(Family::P3, {100, 10, 150, 15, 150, 15, 0, 0, 10});
        case 6: return dims(Family::P3, {100, 10, 120, 12, 150, 15, 30, 60, 10});
        case 7: return dims(Family::P4, {1500, 50, 50, 900, 60, 900, 40, 0, 0, 800, 28});
        case 8: return dims(Family::P4, {1500, 50, 50, 1200, 70, 900, 40, 200, 50, 700, 28});
        default: return dims(Family::P4, {1500, 50, 60, 900, 70, 600, 40, 245, 45, 400, 28});
    }
}

class SectionDrawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(graphics::startGraphicsMode()); }  // on the test's fresh VGA PC

    static void draw(const DimensionSet& d, int mode, int type, std::string_view name = "",
                     const section::ProfileRecord* record = nullptr, float alpha = 0) {
        drawSection(d, {.name = name,
                        .mode = mode,
                        .alpha = alpha,
                        .viewport = viewportRect,
                        .textSize = 80,
                        .type = static_cast<section::ProfileType>(type),
                        .record = record});
    }

    static int at(int x, int y) { return platform::pc().pixel(x, y); }

    static long countColour(int colour, const Rect& r = viewportRect) {
        long n = 0;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) n += at(x, y) == colour;
        return n;
    }

    static std::vector<std::uint8_t> screen() { return platform::pc().renderScreen().pixels; }
};

struct LabelCase {
    int type;
    const char* labels;  // in drawing order
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << "type " << c.type << ", " << c.labels; }

class DimensionLabels : public SectionDrawing, public ::testing::WithParamInterface<LabelCase> {};

// Each type shows its own letters, and exactly the rows it has light up when
// highlighted: a row the type lacks draws nothing in the selected colour.
TEST_P(DimensionLabels, EachTypeShowsItsOwnRows) {
    const LabelCase& c = GetParam();
    const DimensionSet d = profileOfType(c.type);
    const DimensionLines lines = dimensionLines(d, viewportRect, 80, static_cast<section::ProfileType>(c.type));
    std::string labels;
    std::vector<int> rows;
    for (int i = 0; i < lines.count; ++i) {
        labels += lines.lines[i].label;
        rows.push_back(lines.lines[i].number);
    }
    EXPECT_EQ(labels, c.labels);

    const int selected = services::colours().selectedDimension;
    draw(d, modeDimensions, c.type);
    EXPECT_EQ(countColour(selected), 0);
    std::vector<int> lit;
    for (int k = 1; k <= 10; ++k) {
        draw(d, k, c.type);
        if (countColour(selected) > 0) lit.push_back(k);
    }
    EXPECT_EQ(lit, rows);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, DimensionLabels,
                         ::testing::Values(LabelCase{1, "BFHT"}, LabelCase{2, "BFHT"}, LabelCase{3, "BFHTW"},
                                           LabelCase{4, "BFCSHT"}, LabelCase{5, "BFBFHT"}, LabelCase{6, "BFCSHTWX"},
                                           LabelCase{7, "BFBSHTT"}, LabelCase{8, "BFCSHTTZ"},
                                           LabelCase{9, "BFCSHTLWXZ"}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

// An angle 100 x 100 (B 100, F 10, H 90, T 10): flange from (70, 70) to
// (330, 96), web from x 70 to 96 down to y 330; the H line stands at x 131.
TEST_F(SectionDrawing, HighlightedDimensionOverTheSectionWithArrowheadsOnItsEnds) {
    const DimensionSet angle = dims(Family::P2, {90, 10, 100, 10, 0, 7});
    draw(angle, modeSection, 1);
    draw(angle, 3, 1);
    const auto& scheme = services::colours();

    EXPECT_EQ(at(200, 80), scheme.sectionFill);  // the flange stays
    EXPECT_EQ(at(80, 200), scheme.sectionFill);  // and the web
    for (int y = 96; y <= 330; y += 26) EXPECT_EQ(at(131, y), scheme.selectedDimension) << y;
    for (auto [x, y] : {std::pair{130, 97},
                        {132, 97},
                        {129, 98},
                        {133, 98},  // top end
                        {130, 329},
                        {132, 329},
                        {129, 328},
                        {133, 328}})  // bottom end
        EXPECT_EQ(at(x, y), scheme.selectedDimension) << x << "," << y;
    EXPECT_EQ(at(131, 95), scheme.sectionFill);  // the line starts on the flange's underside
    EXPECT_EQ(at(131, 331), scheme.panel);

    // B runs above the flange from x 70 to 330 in the plain dimension colour,
    // its letter in the dimension-text colour.
    const int yB = 70 - 23;
    EXPECT_EQ(at(70, yB), scheme.dimension);
    EXPECT_EQ(at(200, yB), scheme.dimension);
    EXPECT_EQ(at(330, yB), scheme.dimension);
    EXPECT_EQ(at(71, yB - 1), scheme.dimension);
    EXPECT_GT(countColour(scheme.dimensionText, {150, 0, 250, yB}), 0);
}

// The top flange's left edge comes from its offset rounded to whole
// millimetres first: 10.4 mm gives 10 * 2.6 = 26 pixels, where every other
// point at 10.4 mm lands on 27.
TEST_F(SectionDrawing, TopFlangeLeftEdgeFromTheRoundedOffset) {
    const DimensionSet i = dims(Family::P3, {80, 10, 89.6, 10, 100, 10, 29.6, 40, 3});
    draw(i, modeDimensions, 6);
    const auto& scheme = services::colours();
    EXPECT_EQ(at(95, 80), scheme.panel);
    EXPECT_EQ(at(96, 80), scheme.erase);
    EXPECT_EQ(at(97, 80), scheme.sectionFill);
    EXPECT_EQ(at(97, 47), scheme.dimension);  // the B line starts at 27
    EXPECT_EQ(at(96, 47), scheme.panel);
}

// A box 1000 x 1000 with webs from x 100 to 150 and 850 to 900 (scale 0.26).
DimensionSet box(double bottomThickness) {
    return dims(Family::P4, {1000 - 50 - bottomThickness, 50, 50, 1000, 50, 1000, bottomThickness, 100, 100, 700, 10});
}

TEST_F(SectionDrawing, OpenBoxHasNoBottomFlange) {
    const auto& scheme = services::colours();
    // Column x = 83 (50 mm from the left end) below the top flange (y 83).
    auto columnBelowTopFlange = [&] {
        long other = 0;
        for (int y = 90; y < 395; ++y) other += at(83, y) != scheme.panel;
        return other;
    };
    draw(box(40), modeSection, 8);
    EXPECT_GT(columnBelowTopFlange(), 0);
    draw(box(0), modeSection, 8);
    EXPECT_EQ(columnBelowTopFlange(), 0);
}

struct ShearCentreCase {
    int type;
    double bottomThickness;
    bool marked;
};

void PrintTo(const ShearCentreCase& c, std::ostream* os) {
    *os << "type " << c.type << ", S = " << c.bottomThickness << (c.marked ? ", marked" : ", not marked");
}

class ShearCentreMark : public SectionDrawing, public ::testing::WithParamInterface<ShearCentreCase> {};

// The results view marks the shear centre of closed boxes of types 7 and 8
// only; the axes are drawn in every case.
TEST_P(ShearCentreMark, OnlyWhereTheBoxRuleAllows) {
    const ShearCentreCase& c = GetParam();
    const auto& scheme = services::colours();
    section::ProfileRecord record;
    record.properties[section::Property::XcT] = 500;
    record.properties[section::Property::YcT] = 500;
    draw(box(c.bottomThickness), modeSection, c.type);
    const long accentBefore = countColour(scheme.accent);
    draw(box(c.bottomThickness), modeResults, c.type, "", &record, 0.3f);
    EXPECT_EQ(countColour(scheme.shearCentreMark.disc) > 0, c.marked);
    EXPECT_GT(countColour(scheme.accent), accentBefore + 400);  // six axes
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShearCentreMark,
                         ::testing::Values(ShearCentreCase{7, 40, true}, ShearCentreCase{8, 40, true},
                                           ShearCentreCase{8, 0, false}, ShearCentreCase{9, 40, false}),
                         [](const auto& info) {
                             return "Type" + std::to_string(info.param.type) +
                                    (info.param.bottomThickness == 0 ? "Open" : "Closed");
                         });

TEST_F(SectionDrawing, MissingLeftWeldMovesTheCentroidMarkRight) {
    // A T with its web 5 mm from the left end: a 9.9 mm weld leg fits only on
    // the right, so the centroid lies right of the one with the web at 20 mm
    // shifted by those 15 mm.
    auto markCentre = [&](double offset) {
        draw(dims(Family::P2, {90, 10, 100, 10, offset, 7}), modeSection, 3);
        const int disc = services::colours().centroidMark.disc, quarter = services::colours().centroidMark.quarter;
        int left = 1000, right = -1;
        for (int y = 0; y <= 400; ++y)
            for (int x = 0; x <= 400; ++x)
                if (at(x, y) == disc || at(x, y) == quarter) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return (left + right) / 2.0;
    };
    // Centroid x of flange (1000 at 50), web (900 at offset + 5) and welds of
    // area 49 at offset - 3.3 (left) and offset + 13.3 (right).
    auto expected = [](double offset, bool leftWeld) {
        double area = 1000 + 900 + 49, moment = 1000 * 50.0 + 900 * (offset + 5) + 49 * (offset + 10 + 9.9 / 3);
        if (leftWeld) {
            area += 49;
            moment += 49 * (offset - 9.9 / 3);
        }
        return 70 + (moment / area) * 2.6;
    };
    EXPECT_NEAR(markCentre(5), expected(5, false), 1.0);
    EXPECT_NEAR(markCentre(20), expected(20, true), 1.0);
}

TEST_F(SectionDrawing, NameIsCutToTwentyCharacters) {
    const DimensionSet d = profileOfType(2);
    draw(d, modeSection, 2, "ABCDEFGHIJKLMNOPQRST");
    const auto twenty = screen();
    draw(d, modeSection, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(screen(), twenty);
    draw(d, modeSection, 2, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_NE(screen(), twenty);
}

TEST_F(SectionDrawing, SizesThatCannotBeScaledLeaveTheViewportEmpty) {
    draw(dims(Family::P2, {0, 10, 0, 0, 0, 7}), modeDimensions, 1);
    EXPECT_EQ(countColour(services::colours().panel, {1, 1, 399, 399}), 399L * 399L);
}

// Absurd numbers (which the editors refuse) still give a sound drawing:
// every coordinate stays an int, whatever the scale; the sanitizers watch.
TEST_F(SectionDrawing, AbsurdNumbersDrawWithoutOverflow) {
    section::ProfileRecord record;
    for (float& value : record.properties.values) value = 1e30f;
    for (int type = 1; type <= 9; ++type) {
        for (double huge : {1e300, 1e20, 1e-300}) {
            DimensionSet d = profileOfType(type);
            d.values[0] = huge;  // the height: a needle or a line
            for (int mode : {modeSection, modeDimensions, modeResults, 3}) draw(d, mode, type, "ABSURD", &record, 0.7f);
            for (double& v : d.values) v *= huge;
            for (int mode : {modeSection, modeDimensions, modeResults}) draw(d, mode, type, "ABSURD", &record, 0.7f);
        }
    }
    // Clamped, not wrapped round: nothing lands outside the viewport.
    EXPECT_EQ(countColour(0, {0, 0, 639, 479}) - countColour(0), 640L * 480 - 401L * 401);
}

// An upper flange reaching far left of the lower one, or a lower one far
// right of the upper: the drawing is scaled and centred on the plates' whole
// reach, so in every mode nothing of it lands outside the viewport, and the
// plates leave about the same margin on either side.
TEST_F(SectionDrawing, FarOverhangStaysInsideItsViewport) {
    struct Case {
        int type;
        DimensionSet d;
    };
    const Case cases[] = {
        {6, dims(Family::P3, {200, 10, 600, 20, 100, 20, 550, 45, 7})},  // H T B F C S W X a
        {9, profileOfType(9)},                                           // X - W = -200
        {6, dims(Family::P3, {200, 10, 100, 20, 600, 20, 45, 45, 7})},   // the lower flange 500 right of the upper
    };
    const Rect viewport{120, 40, 520, 440};
    for (const Case& c : cases) {
        section::ProfileRecord record;
        section::SectionOutline outline;
        ASSERT_EQ(section::computeProfile(c.d, static_cast<section::ProfileType>(c.type), record, outline),
                  section::statusOk);
        graphics::fillPanel(0, 0, 0, 639, 479);
        const auto drawIn = [&](int mode) {
            drawSection(c.d, {.name = "OVERHANG",
                              .mode = mode,
                              .alpha = record.properties[section::Property::alpha],
                              .viewport = viewport,
                              .type = static_cast<section::ProfileType>(c.type),
                              .record = &record});
        };
        drawIn(modeSection);
        int left = 640, right = -1;
        for (int y = viewport.y1; y <= viewport.y2; ++y)
            for (int x = viewport.x1; x <= viewport.x2; ++x)
                if (at(x, y) == services::colours().sectionFill) left = std::min(left, x), right = std::max(right, x);
        EXPECT_NEAR(left - viewport.x1, viewport.x2 - right, 8) << c.type;
        for (int mode : {modeResults, modeDimensions, 2, modeResults}) drawIn(mode);
        EXPECT_EQ(countColour(0, {0, 0, 639, 479}) - countColour(0, viewport), 640L * 480 - 401L * 401) << c.type;
    }
}

// Reference picture: an I of type 4 as the editor shows it after the
// computation, with shear centre, "CT", "G" and the six axes (rewrite it with
// LOMI_UPDATE_REFERENCES=1 when the drawing changes on purpose).
TEST_F(SectionDrawing, ComputedSectionWithAxesMatchesItsReference) {
    const DimensionSet d = dims(Family::P3, {300, 8, 200, 12, 300, 15, 96, 146, 5});
    section::ProfileRecord record;
    section::SectionOutline outline;
    ASSERT_EQ(section::computeProfile(d, 4, record, outline), section::statusOk);
    const Rect workArea{9, 16, 631, 415};
    drawSection(d, {.name = "TRAVE 300", .mode = modeSection, .viewport = workArea, .type = 4});
    drawSection(d, {.name = "TRAVE 300",
                    .mode = modeResults,
                    .alpha = record.properties[section::Property::alpha],
                    .viewport = workArea,
                    .type = 4,
                    .record = &record});
    EXPECT_TRUE(
        lomi::test_support::screenMatchesReference(lomi::test_support::referencePicture("section_results_type4.png")));
}

}  // namespace
}  // namespace lomi::drawing
