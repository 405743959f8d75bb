/*
 * Checks the rules that guide the entry of dimensions: which ones a profile type asks for, how the
 * others are derived, and which message a refused value or combination gives. checkValue judges
 * one value against the working set typed so far, while checkGeometry judges a complete set. Most
 * sets come from dimensionsOf, which also fills in the type's derived dimensions. Cases sit on and
 * just beyond each limit, because the limits are inclusive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "section/tests/test_support.h"

namespace lomi::section {
namespace {

using namespace testing;

std::vector<Dimension> asVector(std::span<const Dimension> dims) { return {dims.begin(), dims.end()}; }

TEST(DimensionRules, PromptsAndDerivedDimensionsPerType) {
    using V = std::vector<Dimension>;
    // Indexed by type - 1. The order counts as well as the content: B comes before F, C before S,
    // and H, B and C before T, because the checks of the later values read the earlier ones.
    const V prompts[] = {
        {D::B, D::F, D::H, D::T},
        {D::B, D::F, D::H, D::T},
        {D::B, D::F, D::H, D::T, D::W},
        {D::B, D::F, D::C, D::S, D::H, D::T},
        {D::B, D::F, D::H, D::T},
        {D::B, D::F, D::C, D::S, D::H, D::T, D::W, D::X},
        {D::B, D::F, D::S, D::H, D::T},
        {D::B, D::F, D::C, D::S, D::H, D::T, D::Z},
        {D::B, D::F, D::C, D::S, D::H, D::T, D::L, D::W, D::X, D::Z},
    };
    for (int type = 1; type <= 9; ++type) {
        const auto t = static_cast<ProfileType>(type);
        EXPECT_EQ(asVector(enteredDimensions(t)), prompts[type - 1]) << "type " << type;
        // Entered and derived together give every dimension but the weld.
        std::size_t covered = enteredDimensions(t).size() + derivedDimensions(t).size();
        // Type 7 enters five and derives five, which makes ten of the eleven in P4; the weld
        // throat is the one left out.
        EXPECT_EQ(covered, dimensionCount(familyOf(t)) - 1) << "type " << type;
    }
    EXPECT_EQ(promptCode(Family::P2, D::W), 5);
    EXPECT_EQ(promptCode(Family::P3, D::X), 8);
    EXPECT_EQ(promptCode(Family::P4, D::L), 7);
    EXPECT_EQ(promptCode(Family::P4, D::Z), 10);
    // 0 stands for a dimension the family does not have.
    EXPECT_EQ(promptCode(Family::P2, D::C), 0);
    EXPECT_EQ(namePromptMessage(Family::P3), 5);
    EXPECT_FALSE(asksWeld(7));
    EXPECT_TRUE(asksWeld(8));
}

TEST(DimensionRules, DerivedValues) {
    DimensionSet box = dimensionsOf(7, {{D::B, 400}, {D::T, 12}});
    EXPECT_EQ(box.get(D::L), 12);
    EXPECT_EQ(box.get(D::C), 400);
    EXPECT_EQ(box.get(D::Z), 376);
    DimensionSet eight = dimensionsOf(8, {{D::B, 400}, {D::C, 300}, {D::T, 10}, {D::Z, 200}});
    EXPECT_EQ(eight.get(D::L), 10);
    // The webs are centred under each flange: W = (400 - 200 - 2 * 10) / 2 = 90, and X = (300 -
    // 200 - 2 * 10) / 2 = 40.
    EXPECT_EQ(eight.get(D::W), 90);
    EXPECT_EQ(eight.get(D::X), 40);
    DimensionSet channel = dimensionsOf(5, {{D::B, 80}, {D::F, 8}});
    EXPECT_EQ(channel.get(D::C), 80);
    EXPECT_EQ(channel.get(D::S), 8);
    // The web is centred on the bottom flange: (180 - 10) / 2 = 85.
    EXPECT_EQ(dimensionsOf(4, {{D::B, 150}, {D::C, 180}, {D::T, 10}}).get(D::X), 85);
}

TEST(DimensionRules, ValueChecksInTheEditorsOrder) {
    // Message 0 means accepted. With the working set below, the limits are H/4 = 100 for T and L,
    // B/4 = 50 for F and, in P3 only, C/4 = 25 for S. Whether 0 is allowed depends on type and
    // dimension: W = 0 is refused for type 2 but accepted for type 6.
    struct Case {
        ProfileType type;
        Dimension dimension;
        double value;
        int message;
    };
    // Working set typed so far: B 200, C 100, H 400.
    const Case cases[] = {
        {2, D::B, 0, 3},      {2, D::W, 0, 3},      {6, D::W, 0, 0},      {6, D::X, -1, 3},
        {9, D::C, 0, 0},      {9, D::S, 0, 0},      {9, D::Z, 0, 3},      {8, D::H, -5, 3},
        {4, D::T, 100, 0},    {4, D::T, 101, 25},  // T > H/4 is reported before T > B or T > C
        {4, D::T, 99, 0},     {4, D::T, 100.5, 25}, {2, D::T, 99, 0},     {9, D::T, 101, 25},
        {9, D::T, 99, 0},     {2, D::F, 50, 0},     {2, D::F, 50.01, 24}, {4, D::S, 25, 0},
        {4, D::S, 25.1, 26},  {9, D::S, 99, 0},  // P4 S has no further checks
        {9, D::L, 100.5, 28}, {9, D::L, 99, 0},     {5, D::F, 50, 0},     {5, D::F, 50.01, 24},
        {8, D::F, 50.01, 24},  // F <= B/4 in P3 and P4
    };
    DimensionSet p2 = makeDimensionSet(Family::P2), p3 = makeDimensionSet(Family::P3),
                 p4 = makeDimensionSet(Family::P4);
    for (DimensionSet* s : {&p2, &p3, &p4}) {
        s->set(D::B, 200);
        s->set(D::H, 400);
        // P2 has no C, and set asserts that the family has the dimension.
        if (s->has(D::C)) s->set(D::C, 100);
    }
    for (const Case& k : cases) {
        const DimensionSet& working = familyOf(k.type) == Family::P2 ? p2 : (familyOf(k.type) == Family::P3 ? p3 : p4);
        EXPECT_EQ(checkValue(k.type, k.dimension, k.value, working).message, k.message)
            << "type " << int(k.type) << " " << screenLabel(k.dimension) << " = " << k.value;
    }
}

TEST(DimensionRules, WebAgainstTheNarrowerFlange) {
    // A deep web (H/4 = 250) on a narrow top flange reaches "T <= B", before
    // "T <= C", in both families.
    for (ProfileType type : {4, 5, 6, 7, 8, 9}) {
        DimensionSet narrowTop = makeDimensionSet(familyOf(type));
        narrowTop.set(D::B, 70);
        narrowTop.set(D::C, 300);
        narrowTop.set(D::H, 1000);
        // 80 is within H/4 = 250 but above B = 70; exactly 70 still passes.
        EXPECT_EQ(checkValue(type, D::T, 80, narrowTop).message, 23) << int(type);
        EXPECT_EQ(checkValue(type, D::T, 70, narrowTop).message, 0) << int(type);
    }

    DimensionSet narrowBottom = makeDimensionSet(Family::P3);
    narrowBottom.set(D::B, 300);
    narrowBottom.set(D::C, 60);
    narrowBottom.set(D::H, 1000);
    EXPECT_EQ(checkValue(4, D::T, 80, narrowBottom).message, 27);
    EXPECT_EQ(checkValue(5, D::T, 80, narrowBottom).message, 0);  // a channel has no C to check

    DimensionSet box = makeDimensionSet(Family::P4);
    box.set(D::B, 300);
    box.set(D::C, 60);
    box.set(D::H, 1000);
    EXPECT_EQ(checkValue(8, D::T, 80, box).message, 27);
    EXPECT_EQ(checkValue(7, D::T, 80, box).message, 0);
    EXPECT_EQ(checkValue(9, D::L, 80, box).message, 30);
    box.set(D::B, 70);
    // L = 80 now exceeds both B = 70 and C = 60, and the message for B wins.
    EXPECT_EQ(checkValue(9, D::L, 80, box).message, 29);
    EXPECT_EQ(checkValue(9, D::L, 80, box).condition, "L <= B");
}

TEST(DimensionRules, GeometryConditions) {
    const DimensionSet flush = dimensionsOf(3, {{D::B, 150}, {D::T, 10}, {D::W, 140}});
    EXPECT_TRUE(checkGeometry(3, flush).passed());
    const DimensionSet over = dimensionsOf(3, {{D::B, 150}, {D::T, 10}, {D::W, 140.1}});
    // The limit is B - T = 140, so 140 is flush with the flange edge and 140.1 is beyond it.
    EXPECT_EQ(checkGeometry(3, over).message, 11);
    EXPECT_TRUE(checkGeometry(2, over).passed());  // W is derived for type 2 and never checked

    DimensionSet six = dimensionsOf(6, {{D::B, 150}, {D::C, 100}, {D::T, 10}, {D::W, 0}, {D::X, 90.5}});
    EXPECT_EQ(checkGeometry(6, six).message, 11);
    EXPECT_EQ(checkGeometry(6, six).condition, "C - T >= X");

    const DimensionSet webs =
        dimensionsOf(9, {{D::B, 400}, {D::C, 300}, {D::T, 10}, {D::L, 12}, {D::W, 50}, {D::X, 20}, {D::Z, 250}});
    // Room left beside the webs: 400 - 12 - 250 - 10 = 128 for W = 50 at the top, and 300 - 12 -
    // 250 - 10 = 28 for X = 20 at the bottom.
    EXPECT_TRUE(checkGeometry(9, webs).passed());
    DimensionSet wide = webs;
    wide.set(D::Z, 290);
    EXPECT_EQ(checkGeometry(9, wide).message, 18);
    // Z = 290 also breaks C - L - T >= Z, since 278 is less than 290, but the X condition is
    // reported first.
    EXPECT_EQ(checkGeometry(9, wide).condition, "C - L - Z - T >= X");
    DimensionSet narrowTop = webs;
    narrowTop.set(D::W, 129);
    EXPECT_EQ(checkGeometry(9, narrowTop).message, 18);
    EXPECT_EQ(checkGeometry(9, narrowTop).condition, "B - L - Z - T >= W");
    DimensionSet crowded = webs;
    crowded.set(D::Z, 250);
    crowded.set(D::C, 250);
    crowded.set(D::X, -100);  // keeps the X condition true so that the Z one decides
    // C - L - T is 228, less than Z = 250, while the X condition holds with -22 >= -100.
    EXPECT_EQ(checkGeometry(9, crowded).condition, "C - L - T >= Z");
    DimensionSet tooFar = webs;
    tooFar.set(D::X, 40);
    EXPECT_EQ(checkGeometry(9, tooFar).condition, "C - L - Z - T >= X");
}

TEST(DimensionRules, BinaryRoundingDoesNotRefuseATypedBox) {
    // B - L - Z - T with Z = B - 2T is 0 on paper; in binary it can come out
    // a few ulps below.
    EXPECT_TRUE(checkGeometry(7, dimensionsOf(7, {{D::B, 50}, {D::T, 10.1}})).passed());
    // Sweeps B from 10 to 100 and T up to B/4 in steps of 0.3. Type 7 derives Z from B and T, so
    // each box is flush by construction and none may be refused. Counting gives one result instead
    // of a failure per box.
    int refused = 0;
    for (int b = 100; b <= 1000; ++b)
        for (int t = 1; t <= b / 4; t += 3) {
            const DimensionSet box = dimensionsOf(7, {{D::B, b / 10.0}, {D::T, t / 10.0}, {D::S, 1}});
            if (!checkGeometry(7, box).passed()) ++refused;
        }
    EXPECT_EQ(refused, 0);
    // Type 8 with centred webs of one-decimal sizes, likewise.
    EXPECT_TRUE(checkGeometry(8, dimensionsOf(8, {{D::B, 60.3}, {D::C, 70.1}, {D::T, 10.1}, {D::Z, 20.1}})).passed());
}

}  // namespace
}  // namespace lomi::section
