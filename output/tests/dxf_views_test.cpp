// The items of the three views for the cases where a condition decides
// what is drawn: welds that fit or not, hidden edges, the lower flange of a
// box, and dimensions that vanish.
#include "output/dxf_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "output/dxf_drawing.h"
#include "output/tests/dxf_test_support.h"
#include "section/dimension_rules.h"

namespace lomi::output {
namespace {

using section::Dimension;
using section::DimensionSet;
using section::Family;

constexpr double h = 5, ell = 100;

DimensionSet dimensionsOf(Family family, std::initializer_list<std::pair<Dimension, double>> values) {
    DimensionSet d = section::makeDimensionSet(family);
    for (const auto& [dimension, value] : values) d.set(dimension, value);
    return d;
}

// A P2 profile B = 100, F = 10, H = 120, T = 10 with web position W and weld leg g.
DimensionSet p2(double W, double leg) {
    return dimensionsOf(Family::P2, {{Dimension::B, 100},
                                     {Dimension::F, 10},
                                     {Dimension::H, 120},
                                     {Dimension::T, 10},
                                     {Dimension::W, W},
                                     {Dimension::Throat, leg / std::sqrt(2.0)}});
}

std::vector<double> legs(const FamilyViews& views) {
    std::vector<double> result;
    for (const ViewWeld& w : views.welds) result.push_back(w.leg);
    return result;
}

struct WeldCase {
    const char* name;
    DimensionSet dimensions;
    std::vector<double> legs;  // in the order the welds are written
};

// The legs are built as sqrt(2) * (leg / sqrt(2)); boundary cases use legs
// that survive the round trip exactly.
const WeldCase weldCases[] = {
    {"AngleHasNoLeftWeld", p2(0, 8), {0, 8}},
    {"LegEqualToWFits", p2(8, 8), {8, 8}},
    {"LegBeyondWDoesNotFit", p2(7.5, 8), {0, 8}},
    {"RightWeldFitsWhenBMinusLegMinusWEqualsT", p2(82, 8), {8, 8}},
    {"RightWeldBeyondTheFlangeEnd", p2(82.5, 8), {8, 0}},
    {"BoxWithoutLowerFlangeHasTwoWelds",
     dimensionsOf(Family::P4, {{Dimension::B, 300},
                               {Dimension::F, 20},
                               {Dimension::C, 320},
                               {Dimension::S, 0},
                               {Dimension::H, 400},
                               {Dimension::T, 12},
                               {Dimension::L, 10},
                               {Dimension::W, 20},
                               {Dimension::X, 30},
                               {Dimension::Z, 200},
                               {Dimension::Throat, 8 / std::sqrt(2.0)}}),
     {8, 8}},
    // Type 8 with C = 236: the lower flange reaches 6 past each web, less
    // than the leg.
    {"LowerOverhangShorterThanTheLeg",
     dimensionsOf(Family::P4, {{Dimension::B, 300},
                               {Dimension::F, 20},
                               {Dimension::C, 236},
                               {Dimension::S, 15},
                               {Dimension::H, 400},
                               {Dimension::T, 12},
                               {Dimension::L, 12},
                               {Dimension::W, 38},
                               {Dimension::X, 6},
                               {Dimension::Z, 200},
                               {Dimension::Throat, 8 / std::sqrt(2.0)}}),
     {8, 8, 0, 0}},
};

class Welds : public ::testing::TestWithParam<WeldCase> {};

TEST_P(Welds, HaveTheirLegWhereTheyFit) {
    EXPECT_EQ(legs(familyViews(GetParam().dimensions, ell, h, ell)), GetParam().legs);
}

INSTANTIATE_TEST_SUITE_P(DxfViews, Welds, ::testing::ValuesIn(weldCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<testing::Entity> writtenViews(const DimensionSet& d) {
    testing::RecordingStream stream;
    DxfWriter writer(stream);
    writeViews(writer, familyViews(d, ell, h, ell), {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, h, ell});
    return testing::parseEntities(stream.lines);
}

std::vector<std::string> dimensionTexts(const std::vector<testing::Entity>& entities) {
    std::vector<std::string> texts;
    for (const testing::Entity& e : testing::select(entities, "TEXT", "QUOTE")) texts.push_back(e.text(1));
    return texts;
}

TEST(DxfViews, AngleWritesAZeroWeldAtTheJointAndNoDimensionW) {
    const std::vector<testing::Entity> entities = writtenViews(p2(0, 8));
    const std::vector<testing::Entity> traces = testing::select(entities, "TRACE");
    ASSERT_EQ(traces.size(), 2u);
    for (int code : {10, 11, 12, 13}) EXPECT_EQ(traces[0].number(code), 0) << code;
    for (int code : {20, 21, 22, 23}) EXPECT_EQ(traces[0].number(code), 120) << code;
    // Section: B, H, F, T, B - W - T; lateral: l, H, F; plan: B, T, B - W - T.
    EXPECT_EQ(dimensionTexts(entities),
              (std::vector<std::string>{"100", "120", "10", "10", "90", "100", "120", "10", "100", "10", "90"}));
}

// A P3 profile: B = 150, C = 200, T = 10 with the positions W and X.
DimensionSet p3(double W, double X) {
    return dimensionsOf(Family::P3, {{Dimension::B, 150},
                                     {Dimension::F, 15},
                                     {Dimension::C, 200},
                                     {Dimension::S, 12},
                                     {Dimension::H, 250},
                                     {Dimension::T, 10},
                                     {Dimension::W, W},
                                     {Dimension::X, X},
                                     {Dimension::Throat, 5}});
}

std::vector<std::string_view> planLinetypes(const FamilyViews& views) {
    std::vector<std::string_view> linetypes;
    for (const ViewRectangle& r : views.rectangles)
        if (r.view == DxfView::Plan) linetypes.push_back(r.linetype);
    return linetypes;
}

TEST(DxfViews, LowerFlangeOfAnIHiddenWhereTheUpperOneCoversIt) {
    // Upper flange from u = -30 to 120: it covers the lower one's left part.
    const FamilyViews leftOut = familyViews(p3(70, 40), ell, h, ell);
    EXPECT_EQ(planLinetypes(leftOut), (std::vector<std::string_view>{"CONTINUOUS", "HIDDEN", "CONTINUOUS", "HIDDEN"}));
    const ViewDimension& pieceLength = leftOut.dimensions.back();
    EXPECT_EQ(pieceLength.view, DxfView::Plan);
    EXPECT_EQ(pieceLength.u1, -30 - 2 * h) << "the piece length clears the upper flange";
    EXPECT_EQ(pieceLength.value, ell);

    // Upper flange from u = 50 to 200, ending where the lower one ends.
    const FamilyViews rightEnd = familyViews(p3(20, 70), ell, h, ell);
    EXPECT_EQ(planLinetypes(rightEnd), (std::vector<std::string_view>{"CONTINUOUS", "CONTINUOUS", "HIDDEN", "HIDDEN"}));
    EXPECT_EQ(rightEnd.dimensions.back().u1, -2 * h);
}

// A box with the upper flange B x 20 and the lower one C x S, the webs 12
// thick and Z apart, the first at W and X.
DimensionSet boxOf(double B, double C, double S, double W, double X) {
    return dimensionsOf(Family::P4, {{Dimension::B, B},
                                     {Dimension::F, 20},
                                     {Dimension::C, C},
                                     {Dimension::S, S},
                                     {Dimension::H, 400},
                                     {Dimension::T, 12},
                                     {Dimension::L, 12},
                                     {Dimension::W, W},
                                     {Dimension::X, X},
                                     {Dimension::Z, 200},
                                     {Dimension::Throat, 5}});
}

struct SpanCase {
    const char* name;
    DimensionSet dimensions;
};

const SpanCase spanCases[] = {
    {"LowerFlangeReachesFurtherOnBothSides", p3(20, 40)},
    {"UpperFlangeReachesFurtherLeft", p3(70, 40)},
    {"UpperFlangeReachesFurtherOnBothSides", dimensionsOf(Family::P3, {{Dimension::B, 250},
                                                                       {Dimension::F, 15},
                                                                       {Dimension::C, 200},
                                                                       {Dimension::S, 12},
                                                                       {Dimension::H, 250},
                                                                       {Dimension::T, 10},
                                                                       {Dimension::W, 40},
                                                                       {Dimension::X, 10}})},
    {"BoxWithTheWiderUpperFlange", boxOf(300, 240, 20, 38, 8)},
    {"BoxWithoutLowerFlangeUpperFlangeFurtherLeft", boxOf(300, 250, 0, 40, 10)},
};

// The drawing is scaled and placed by the section's extent: the outlines of
// the section and the plan view must run from its left end to its right end.
class Outlines : public ::testing::TestWithParam<SpanCase> {};

TEST_P(Outlines, SpanTheSectionExtent) {
    const SectionExtent extent = sectionExtent(GetParam().dimensions);
    const FamilyViews views = familyViews(GetParam().dimensions, ell, h, ell);
    for (DxfView view : {DxfView::Section, DxfView::Plan}) {
        double from = 1e300, to = -1e300;
        for (const ViewRectangle& r : views.rectangles) {
            if (r.view != view) continue;
            from = std::min({from, r.u1, r.u2});
            to = std::max({to, r.u1, r.u2});
        }
        EXPECT_EQ(from, extent.left) << (view == DxfView::Section ? "section" : "plan");
        EXPECT_NEAR(to, extent.left + extent.width, 1e-9) << (view == DxfView::Section ? "section" : "plan");
    }
}

INSTANTIATE_TEST_SUITE_P(DxfViews, Outlines, ::testing::ValuesIn(spanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The segments of a layer's lines, each as x1, y1, x2, y2.
std::vector<std::array<double, 4>> lineSegments(const std::vector<testing::Entity>& entities, std::string_view layer) {
    std::vector<std::array<double, 4>> segments;
    for (const testing::Entity& e : testing::select(entities, "LINE", layer))
        segments.push_back({e.number(10), e.number(20), e.number(11), e.number(21)});
    return segments;
}

TEST(DxfViews, BoxWithLowerFlangeDrawsItWithItsWelds) {
    // Type 8: webs 12 thick, 200 apart, 38 in from the upper flange's ends
    // and 48 from the lower one's; weld leg 8.
    const DimensionSet box = dimensionsOf(Family::P4, {{Dimension::B, 300},
                                                       {Dimension::F, 20},
                                                       {Dimension::C, 320},
                                                       {Dimension::S, 15},
                                                       {Dimension::H, 400},
                                                       {Dimension::T, 12},
                                                       {Dimension::L, 12},
                                                       {Dimension::W, 38},
                                                       {Dimension::X, 48},
                                                       {Dimension::Z, 200},
                                                       {Dimension::Throat, 8 / std::sqrt(2.0)}});
    const std::vector<testing::Entity> entities = writtenViews(box);
    using Segments = std::vector<std::array<double, 4>>;
    const auto contains = [](const Segments& all, const Segments& wanted) {
        return std::all_of(wanted.begin(), wanted.end(),
                           [&](const auto& s) { return std::find(all.begin(), all.end(), s) != all.end(); });
    };
    // The lower flange in the section (origin 0, 0) and in the lateral view
    // (origin 2000, 0, piece length 100).
    EXPECT_TRUE(contains(lineSegments(entities, "SECTION"),
                         {{0, 15, 320, 15}, {320, 15, 320, 0}, {320, 0, 0, 0}, {0, 0, 0, 15}}));
    EXPECT_TRUE(contains(lineSegments(entities, "VIEW"),
                         {{2000, 15, 2100, 15}, {2100, 15, 2100, 0}, {2100, 0, 2000, 0}, {2000, 0, 2000, 15}}));

    // Welds at the outer faces of the webs (u = 48 and 272), under the upper
    // flange and on the lower one: joint, end along the web, end along the
    // flange.
    const std::vector<testing::Entity> traces = testing::select(entities, "TRACE", "SECTION");
    const std::vector<std::array<double, 6>> expected = {{48, 415, 48, 407, 40, 415},
                                                         {272, 415, 272, 407, 280, 415},
                                                         {48, 15, 48, 23, 40, 15},
                                                         {272, 15, 272, 23, 280, 15}};
    ASSERT_EQ(traces.size(), expected.size());
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const testing::Entity& t = traces[i];
        const std::array<double, 6> got = {t.number(10), t.number(20), t.number(11),
                                           t.number(21), t.number(12), t.number(22)};
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[i][k], 1e-5) << "weld " << i;
    }
}

TEST(DxfViews, BoxWithoutLowerFlangeKeepsItsRowsBelow) {
    const DimensionSet box = dimensionsOf(Family::P4, {{Dimension::B, 300},
                                                       {Dimension::F, 20},
                                                       {Dimension::C, 330},
                                                       {Dimension::S, 0},
                                                       {Dimension::H, 400},
                                                       {Dimension::T, 12},
                                                       {Dimension::L, 10},
                                                       {Dimension::W, 20},
                                                       {Dimension::X, 30},
                                                       {Dimension::Z, 200},
                                                       {Dimension::Throat, 5}});
    const FamilyViews views = familyViews(box, 1000, h, ell);
    int section = 0, lateral = 0, plan = 0;
    for (const ViewRectangle& r : views.rectangles)
        (r.view == DxfView::Section ? section : r.view == DxfView::Lateral ? lateral : plan)++;
    EXPECT_EQ(section, 3) << "upper flange and two webs";
    EXPECT_EQ(lateral, 2);
    EXPECT_EQ(plan, 3) << "upper flange and two hidden webs";

    const std::vector<std::string> texts = dimensionTexts(writtenViews(box));
    // Section above: B, W, T, Z, L, B - W - L - T - Z; left: H, F (no S);
    // below: X, T, Z, L, C - L - T - Z - X, C.
    const std::vector<std::string> sectionTexts(texts.begin(), texts.begin() + 14);
    EXPECT_EQ(sectionTexts, (std::vector<std::string>{"300", "20", "12", "200", "10", "58", "400", "20", "30", "12",
                                                      "200", "10", "78", "330"}));
    // The plan's row above ends with B - W - T - Z across the second web,
    // then the piece length.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 6, texts.end()),
              (std::vector<std::string>{"300", "20", "12", "200", "68", "100"}));
}

struct LayoutCase {
    const char* name;
    section::ProfileType type;
    std::initializer_list<std::pair<Dimension, double>> values;
};

// Profiles whose value texts do not all fit their segments at the drawing's
// own text height.
const LayoutCase layoutCases[] = {
    {"TallNarrowBox",
     9,
     {{Dimension::B, 500},
      {Dimension::F, 25},
      {Dimension::C, 450},
      {Dimension::S, 25},
      {Dimension::H, 800},
      {Dimension::T, 20},
      {Dimension::L, 15},
      {Dimension::W, 50},
      {Dimension::X, 40},
      {Dimension::Z, 300}}},
    {"UpperFlangeFarLeft",
     6,
     {{Dimension::B, 600},
      {Dimension::F, 20},
      {Dimension::C, 100},
      {Dimension::S, 20},
      {Dimension::H, 200},
      {Dimension::T, 10},
      {Dimension::W, 550},
      {Dimension::X, 45}}},
    {"FlatWideI",
     4,
     {{Dimension::B, 2000},
      {Dimension::F, 20},
      {Dimension::C, 2000},
      {Dimension::S, 20},
      {Dimension::H, 100},
      {Dimension::T, 10}}},
    {"OpenBox",
     9,
     {{Dimension::B, 300},
      {Dimension::F, 20},
      {Dimension::C, 320},
      {Dimension::S, 0},
      {Dimension::H, 400},
      {Dimension::T, 12},
      {Dimension::L, 10},
      {Dimension::W, 20},
      {Dimension::X, 30},
      {Dimension::Z, 200}}},
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class TextLayouts : public ::testing::TestWithParam<LayoutCase> {};

// At the drawing's text height a text that fits stays beside the middle of
// its segment; no text touches another text or a tick; two texts on one line
// stand at least a character apart. The heights of a flanged section stand
// 2h left of whichever flange reaches further left.
TEST_P(TextLayouts, KeepEveryTextClear) {
    DimensionSet d = section::makeDimensionSet(section::familyOf(GetParam().type));
    for (const auto& [dimension, value] : GetParam().values) d.set(dimension, value);
    section::applyDerivedDimensions(GetParam().type, d);
    d.set(Dimension::Throat, section::defaultWeldThroat(d));
    DrawingInput input;
    input.dimensions = d;
    const double k = drawingScale(input);
    const double th = 975 / (30 * k);
    const double length = pieceLength(sectionExtent(d).height);
    const FamilyViews views = familyViews(d, length, th, length);

    const double a = d.get(Dimension::X) - d.get(Dimension::W);
    int heights = 0;
    for (const ViewDimension& dim : views.dimensions) {
        if (dim.view != DxfView::Section || dim.u1 != dim.u2) continue;
        EXPECT_NEAR(dim.u1, std::min(-2 * th, a - 2 * th), 1e-9);
        ++heights;
    }
    EXPECT_EQ(heights, d.get(Dimension::S) == 0 ? 2 : 3) << "S = 0 is no dimension";

    int moved = 0;
    for (std::size_t i = 0; i < views.dimensions.size(); ++i) {
        const ViewDimension& one = views.dimensions[i];
        const ViewBox box = dimensionTextBox(one, th);
        if (box.empty()) continue;
        const double segment = std::abs(one.u2 - one.u1) + std::abs(one.v2 - one.v1);
        const double width = static_cast<double>(dimensionValueText(one.value).size()) * th * fiveSevenths;
        const bool fits = width + 0.6 * th <= segment;
        if (fits) {
            EXPECT_EQ(one.shift.along, 0) << i;
            EXPECT_EQ(one.shift.across, 0) << i;
        }
        moved += !fits;
        for (std::size_t j = 0; j < views.dimensions.size(); ++j) {
            const ViewDimension& other = views.dimensions[j];
            if (other.view != one.view || j == i) continue;
            for (const auto& [u, v] : {std::pair{other.u1, other.v1}, std::pair{other.u2, other.v2}}) {
                if (other.u1 == other.u2 && other.v1 == other.v2) continue;
                const bool row = other.v1 == other.v2;
                const double du = row ? th / 4 : th / 2, dv = row ? th / 2 : th / 4;
                EXPECT_FALSE(box.u0 < u + du && u - du < box.u1 && box.v0 < v + dv && v - dv < box.v1)
                    << "text " << i << " on a tick of dimension " << j;
            }
            const ViewBox second = dimensionTextBox(other, th);
            if (second.empty() || j < i) continue;
            const bool sameRow = one.v1 == one.v2 && other.v1 == other.v2;
            const bool sameColumn = one.u1 == one.u2 && other.u1 == other.u2;
            const double gapU = sameRow ? 0.7 * th : 0, gapV = sameColumn ? 0.7 * th : 0;
            EXPECT_FALSE(box.u0 < second.u1 + gapU && second.u0 < box.u1 + gapU && box.v0 < second.v1 + gapV &&
                         second.v0 < box.v1 + gapV)
                << "texts " << i << " and " << j;
        }
    }
    EXPECT_GT(moved, 0) << "the case has a text too wide for its segment";

    // A stepped text's leader runs from the middle of its segment to the
    // text's box, through no other text.
    for (const ViewDimension& one : views.dimensions) {
        const std::optional<LayoutSegment> leader = dimensionLeader(one, th);
        EXPECT_EQ(leader.has_value(), one.stepped);
        if (!leader) continue;
        EXPECT_EQ(leader->u1, (one.u1 + one.u2) / 2);
        EXPECT_EQ(leader->v1, (one.v1 + one.v2) / 2);
        const ViewBox own = dimensionTextBox(one, th);
        EXPECT_TRUE(own.u0 - 1e-9 <= leader->u2 && leader->u2 <= own.u1 + 1e-9 && own.v0 - 1e-9 <= leader->v2 &&
                    leader->v2 <= own.v1 + 1e-9)
            << "the leader ends on its text";
        for (const ViewDimension& other : views.dimensions) {
            const ViewBox box = dimensionTextBox(other, th);
            if (&other == &one || box.empty() || other.view != one.view) continue;
            for (int i = 0; i <= 200; ++i) {
                const double u = leader->u1 + (leader->u2 - leader->u1) * i / 200;
                const double v = leader->v1 + (leader->v2 - leader->v1) * i / 200;
                EXPECT_FALSE(box.u0 < u && u < box.u1 && box.v0 < v && v < box.v1) << "a leader through a text";
            }
        }
    }
    EXPECT_TRUE(std::any_of(views.dimensions.begin(), views.dimensions.end(), [](const ViewDimension& one) {
        return one.stepped;
    })) << "the case steps a text";
}

INSTANTIATE_TEST_SUITE_P(DxfViews, TextLayouts, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The room the layout keeps for texts is the room of the texts written: the
// drawing writes the text of every dimension the layout gives a box, and no
// other; a segment that closes a chain up to rounding has neither.
TEST(DxfViews, EveryTextLaidOutIsWrittenAndNoOther) {
    const LayoutCase cases[] = {
        layoutCases[0],
        {"BoxWhoseChainsCloseUpToRounding",
         7,
         {{Dimension::B, 333.3}, {Dimension::F, 12}, {Dimension::S, 12}, {Dimension::H, 300}, {Dimension::T, 10.1}}},
    };
    for (const LayoutCase& c : cases) {
        DimensionSet d = section::makeDimensionSet(section::familyOf(c.type));
        for (const auto& [dimension, value] : c.values) d.set(dimension, value);
        section::applyDerivedDimensions(c.type, d);
        d.set(Dimension::Throat, section::defaultWeldThroat(d));
        DrawingInput input;
        input.dimensions = d;
        const double k = drawingScale(input);
        const double length = pieceLength(sectionExtent(d).height);
        std::vector<std::string> laidOut;
        for (const ViewDimension& one : familyViews(d, length, 975 / (30 * k), length).dimensions)
            if (!dimensionTextBox(one, 975 / (30 * k)).empty()) laidOut.push_back(dimensionValueText(one.value));
        testing::RecordingStream stream;
        ASSERT_EQ(composeDrawing(stream, input), drawingWritten) << c.name;
        EXPECT_EQ(dimensionTexts(testing::parseEntities(stream.lines)), laidOut) << c.name;
        for (const std::string& text : laidOut) EXPECT_NE(text, "0") << c.name;
    }
}

}  // namespace
}  // namespace lomi::output
