#include "classify/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "section/dimension_rules.h"
#include "section/families.h"

namespace lomi::classify {
namespace {

using D = section::Dimension;

TEST(Epsilon, OfTheUsualGrades) {
    EXPECT_EQ(epsilonFor(235), 1.0f);
    EXPECT_NEAR(epsilonFor(355), 0.8136, 5e-5);
    EXPECT_NEAR(epsilonFor(460), 0.7148, 5e-5);
}

TEST(Epsilon, OnlyYieldStrengthsFrom100To1000) {
    for (double fy : {99.9, 1000.1, 0.0, -235.0, 1e-30, 1e30, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(validYieldStrength(fy)) << fy;
    for (double fy : {100.0, 235.0, 1000.0}) EXPECT_TRUE(validYieldStrength(fy)) << fy;
}

// c/t exactly at a limit takes the better class, for every limit set.
TEST(Limits, RatioAtALimitIsTheBetterClass) {
    const double eps = epsilonFor(355);
    for (limits::LimitSet set : {limits::outstand, limits::internalCompression, limits::internalBending}) {
        const std::array<double, 3> bounds{set.l1, set.l2, set.l3};
        for (int i = 0; i < 3; ++i) {
            const double at = bounds[i] * eps;
            EXPECT_EQ(classByLimits(at, set, eps), i + 1) << bounds[i];
            EXPECT_EQ(classByLimits(std::nextafter(at, 1e9), set, eps), i + 2) << bounds[i];
        }
    }
    EXPECT_EQ(internalCompressionCheck(42 * eps, eps), 1);
    EXPECT_EQ(internalCompressionCheck(std::nextafter(42 * eps, 1e9), eps), 4);
}

struct BentInternalCase {
    const char* what;
    double alpha, psi, ratio;
    int expected;
};

TEST(Limits, InternalPartInBendingAndCompression) {
    // At alpha = 1, psi = 1 the limits are those of pure compression (33, 38,
    // 42); at alpha = 0.5, psi = -1 those of pure bending (72, 83, 124).
    const BentInternalCase cases[] = {
        {"no compression", 0, -1, 1000, 1},
        {"compressed, at l1", 1, 1, 33, 1},
        {"compressed, at l2", 1, 1, 38, 2},
        {"compressed, at l3", 1, 1, 42, 3},
        {"compressed, above l3", 1, 1, 42.01, 4},
        {"bent, at l1", 0.5, -1, 72, 1},
        {"bent, at l2", 0.5, -1, 83, 2},
        {"bent, at l3", 0.5, -1, 124, 3},
        {"bent, above l3", 0.5, -1, 124.01, 4},
        {"low alpha, l2 = 41.5 / alpha", 0.25, -3, 166, 2},
        {"psi -3: l3 = 62 * 4 * sqrt(3)", 0.25, -3, 429.5, 3},
        {"psi -3: above l3", 0.25, -3, 429.6, 4},
        {"psi -0.5: l3 = 42 / 0.505", 1, -0.5, 83.1, 3},
        {"psi -0.5: above l3", 1, -0.5, 83.2, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(bentInternalClass(c.ratio, c.alpha, c.psi, 1), c.expected) << c.what;
}

TEST(Limits, OutstandWithItsFreeEdgeCompressed) {
    EXPECT_DOUBLE_EQ(freeEdgeCompressedK(0), 0.57);
    EXPECT_DOUBLE_EQ(freeEdgeCompressedK(-1), 0.85);
    EXPECT_DOUBLE_EQ(freeEdgeCompressedK(1), 0.43);
}

// A profile given by its entered dimensions and its weld throat (mostly 0,
// so that the ratios c/t below are plain fractions); the expected classes
// were worked out by hand from the rules, with the centroids of the plates.
struct ProfileCase {
    const char* name;
    section::ProfileType type;
    std::vector<std::pair<section::Dimension, double>> dimensions;
    float fy;
    int refusal;
    // The parts' classes in N, Mu and Mv, e.g. "44 11 13"; empty when refused.
    const char* classes;
    double throat = 0;
};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class ClassesOf : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ClassesOf, Profile) {
    const ProfileCase& c = GetParam();
    section::DimensionSet dimensions = section::makeDimensionSet(section::familyOf(c.type));
    for (const auto& [dimension, value] : c.dimensions) dimensions.set(dimension, value);
    section::applyDerivedDimensions(c.type, dimensions);
    dimensions.set(D::Throat, c.throat);
    section::ProfileRecord record;
    section::SectionOutline outline;
    ASSERT_EQ(section::computeProfile(dimensions, c.type, record, outline), section::statusOk);

    const Classification result = classify(c.type, dimensions, record, c.fy);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(result.epsilon, epsilonFor(c.fy));
    std::string got;
    for (Action action : actions) {
        const ActionClasses& classes = result.of(action);
        if (classes.count == 0) continue;
        if (!got.empty()) got += ' ';
        Class highest = 0;
        for (std::size_t i = 0; i < classes.count; ++i) {
            got += static_cast<char>('0' + classes.parts[i]);
            highest = std::max(highest, classes.parts[i]);
        }
        EXPECT_EQ(classes.section(), highest) << caption(action);
    }
    EXPECT_EQ(got, c.classes);
}

const ProfileCase profileCases[] = {
    // Legs c/t 16 and 15; Mu alpha = 80 / 150, limits 16.9, 18.8, 19.4;
    // Mv flange 15 against 9, 10, 21 sqrt(0.57) = 15.85.
    {"AngleStocky", 1, {{D::H, 160}, {D::T, 10}, {D::B, 160}, {D::F, 10}}, 235, 0, "44 11 13"},
    // Flange 29 is above 21 sqrt(0.85) = 19.4: class 4 in Mu.
    {"AngleSlenderInMu", 1, {{D::H, 300}, {D::T, 10}, {D::B, 300}, {D::F, 10}}, 235, 0, "44 44 14"},
    // Legs c/t 11.3 and 10.3 within 14 eps = 11.39 at fy 355, but h/t = 130 / 10
    // = 13 > 15 eps = 12.20 (Table 5.2 sheet 3): both legs class 4 in N.
    {"AngleClassFourBySheetThree", 1, {{D::H, 120}, {D::T, 10}, {D::B, 120}, {D::F, 10}}, 355, 0, "44 11 13"},
    {"AngleUnequalThicknesses", 1, {{D::H, 100}, {D::T, 12}, {D::B, 100}, {D::F, 10}}, 235, 238, ""},
    {"AngleUnequalLegs", 1, {{D::H, 120}, {D::T, 10}, {D::B, 100}, {D::F, 10}}, 235, 238, ""},
    // Flange half (210 - 10) / 20 = 10 and web 10: class 2 at the limit;
    // the flange holds more than half the area, so alpha = 0 in Mu.
    {"TAtTenEpsilon", 2, {{D::H, 100}, {D::T, 10}, {D::B, 210}, {D::F, 10}}, 235, 0, "22 12 12"},
    // Web c/t 30 is class 4 in N but fully in tension in Mu.
    {"TWebInTension", 2, {{D::H, 300}, {D::T, 10}, {D::B, 370}, {D::F, 20}}, 235, 0, "41 11 11"},
    // Web 60: alpha = 250 / 600, Yg = 343.6, psi = -1.29, k = 31.4,
    // limits 33.5, 37.2, 117.6.
    {"TWebClassThreeInMu", 2, {{D::H, 600}, {D::T, 10}, {D::B, 100}, {D::F, 10}}, 235, 0, "41 31 11"},
    // Web 35: alpha = 0.5 - 600 / 7000 = 0.414, limits 9 / alpha^1.5 = 33.7
    // and 10 / alpha^1.5 = 37.5: class 2.
    {"TWebClassTwoInMu", 2, {{D::H, 350}, {D::T, 10}, {D::B, 60}, {D::F, 10}}, 235, 0, "41 21 11"},
    // Flange half 40 in weak-axis bending is class 4 (21 sqrt(0.57) = 15.9).
    {"TWideFlangeInMv", 2, {{D::H, 100}, {D::T, 10}, {D::B, 410}, {D::F, 5}}, 235, 0, "24 14 14"},
    {"IWebAtFortyTwoEpsilon",
     4,
     {{D::B, 200}, {D::F, 20}, {D::C, 200}, {D::S, 20}, {D::H, 420}, {D::T, 10}},
     235,
     0,
     "111 111 111"},
    {"IWebJustAboveFortyTwoEpsilon",
     4,
     {{D::B, 200}, {D::F, 20}, {D::C, 200}, {D::S, 20}, {D::H, 421}, {D::T, 10}},
     235,
     0,
     "411 111 111"},
    {"IWebAtFortyTwoEpsilonOf235In355",
     4,
     {{D::B, 200}, {D::F, 20}, {D::C, 200}, {D::S, 20}, {D::H, 420}, {D::T, 10}},
     355,
     0,
     "411 111 111"},
    // Heavy bottom flange: the whole web is compressed in Mu (alpha = 1),
    // Yg = 75.3, psi = -0.296, limits 33, 38, 73.4 for the web's 60.
    {"IWebCompressedInMu",
     4,
     {{D::B, 100}, {D::F, 10}, {D::C, 300}, {D::S, 20}, {D::H, 300}, {D::T, 5}},
     235,
     0,
     "411 311 111"},
    // Flanges 10: class 2; in Mv the neutral axis stays in the web.
    {"ChannelStocky", 5, {{D::B, 100}, {D::F, 10}, {D::H, 200}, {D::T, 10}}, 235, 0, "122 121 122"},
    // Flanges 20: in Mv x = 40, Xg = 68.3; the part beyond the axis has
    // alpha 0.8, psi -0.519, k = 0.698, limits 11.3, 12.5, 17.5: class 4.
    {"ChannelFlangesInMv", 5, {{D::B, 200}, {D::F, 10}, {D::H, 200}, {D::T, 10}}, 235, 0, "144 141 144"},
    // Flanges between the webs 44: class 4 compressed, class 1 bent.
    {"ClosedBox", 7, {{D::B, 460}, {D::F, 10}, {D::S, 10}, {D::H, 300}, {D::T, 10}}, 235, 0, "14411 14111 11111"},
    // Web 45: the webs' compressed depth ((7380 - 3000) / 8) / 2 gives
    // alpha 0.760, limits 44.6, 51.3, 95.6 (Yg 160.4, psi -0.698): class 2.
    {"ClosedBoxWebMostlyCompressedInMu",
     7,
     {{D::B, 300}, {D::F, 10}, {D::S, 20}, {D::H, 360}, {D::T, 8}},
     235,
     0,
     "41111 21111 41111"},
    {"ClosedBoxWithoutBottomFlange", 7, {{D::B, 460}, {D::F, 10}, {D::S, 0}, {D::H, 300}, {D::T, 10}}, 235, 247, ""},
    // Top outstands ((320 - 100 - 20) / 10) / 2 = 10, bottom ones 9.
    {"BoxWithOutstands",
     8,
     {{D::B, 320}, {D::F, 10}, {D::C, 300}, {D::S, 10}, {D::H, 200}, {D::T, 10}, {D::Z, 100}},
     235,
     0,
     "11112 11112 11112"},
    {"BoxWithOutstandsWithoutBottomFlange",
     8,
     {{D::B, 320}, {D::F, 10}, {D::C, 300}, {D::S, 0}, {D::H, 200}, {D::T, 10}, {D::Z, 100}},
     235,
     247,
     ""},
    // Welds of throat 8 (leg s = 11.31) shorten every part the weld touches.
    // Legs (110 - s) / 10 = 9.87 and (100 - s) / 10 = 8.87; without the weld
    // 11 and 10: "32 11 12".
    {"AngleLegsShortenedByTheWeld", 1, {{D::H, 110}, {D::T, 10}, {D::B, 110}, {D::F, 10}}, 235, 0, "21 11 11", 8},
    // Web and flange half 8.87; without the weld TAtTenEpsilon.
    {"TWeldedAtTenEpsilon", 2, {{D::H, 100}, {D::T, 10}, {D::B, 210}, {D::F, 10}}, 235, 0, "11 11 11", 8},
    // Web (430 - 2s) / 10 = 40.7 and flange halves 8.87; without the weld 43
    // and 10: "422 121 122".
    {"IWebAndFlangesShortenedByTheWelds",
     4,
     {{D::B, 210}, {D::F, 10}, {D::C, 210}, {D::S, 10}, {D::H, 430}, {D::T, 10}},
     235,
     0,
     "111 111 111",
     8},
    // Web (430 - 2s) / 10 = 40.7 and flanges (100 - s) / 10 = 8.87; without
    // the weld 43 and 10: "422 121 422".
    {"ChannelWebAndFlangesShortenedByTheWelds",
     5,
     {{D::B, 100}, {D::F, 10}, {D::H, 430}, {D::T, 10}},
     235,
     0,
     "111 111 111",
     8},
    // Outstands ((320 - 100 - 2 (s + 10)) / 10) / 2 = 8.87; without the weld
    // 10: "11122 11112 11122".
    {"BoxOutstandsShortenedByTheWelds",
     8,
     {{D::B, 320}, {D::F, 10}, {D::C, 320}, {D::S, 10}, {D::H, 200}, {D::T, 10}, {D::Z, 100}},
     235,
     0,
     "11111 11111 11111",
     8},
    // Web 100 is class 4 in N; the top flange holds 12000 of 15500 mm2, so
    // no part of the web is compressed in Mu (alpha = 0): class 1.
    {"ITopFlangeHoldsMoreThanHalfTheArea",
     4,
     {{D::B, 400}, {D::F, 30}, {D::C, 100}, {D::S, 10}, {D::H, 500}, {D::T, 5}},
     235,
     0,
     "411 111 111"},
    // Flanges between the webs (460 - 2 * 20) / 10 = 42: class 1 at the
    // compression check, class 3 in Mu (B - T would give 44, class 4).
    {"ClosedBoxFlangeWidthBetweenTheWebs",
     7,
     {{D::B, 460}, {D::F, 10}, {D::S, 10}, {D::H, 300}, {D::T, 20}},
     235,
     0,
     "11111 13111 11111"},
    // Legs c/t 9 and 8: class 1, the leg at 9 epsilon.
    {"AngleClassOneAtNineEpsilon", 1, {{D::H, 90}, {D::T, 10}, {D::B, 90}, {D::F, 10}}, 235, 0, "11 11 11"},
    // Web 100 (class 4 in N); the flange holds 5100 of 15100 mm2, between a
    // third and a half: alpha = 245 / 1000, Yg = 670.6, psi = -1.98, limits
    // 74.2, 82.4, 152.8: class 3 in Mu.
    {"TSlenderWebPartlyCompressedInMu", 2, {{D::H, 1000}, {D::T, 10}, {D::B, 510}, {D::F, 10}}, 235, 0, "44 34 14"},
    // The weld (leg 11.31) shortens the flange's outstands to c = 102.5 -
    // 11.31 = 91.19, c/t = 9.12: class 2 (10.25 without it, class 3).
    {"TFlangeShortenedByItsWeld", 2, {{D::H, 100}, {D::T, 10}, {D::B, 215}, {D::F, 10}}, 235, 0, "12 12 12", 8},
    // Default weld (leg 7): top flange outstands c = 200 - 7 = 193, c/t =
    // 19.3 (class 4); bottom flange 88 / 20 = 4.4; web 286 / 10 = 28.6.
    {"ITopFlangeSlender",
     4,
     {{D::B, 410}, {D::F, 10}, {D::C, 200}, {D::S, 20}, {D::H, 300}, {D::T, 10}},
     235,
     0,
     "141 141 141",
     4.949747468305833},
    // The bottom flange's outstands beyond the webs: c = (420 - 120) / 2 - 7
    // = 143, c/t = 14.3 (class 4 in N); the top ones 93 / 10 (class 2).
    {"BoxBottomOutstandsSlender",
     8,
     {{D::B, 320}, {D::F, 10}, {D::C, 420}, {D::S, 10}, {D::H, 200}, {D::T, 10}, {D::Z, 100}},
     235,
     0,
     "11142 11112 11142",
     4.949747468305833},
    // The same with webs of c/t = 600 / 10 = 60 (the welds stand outside
    // the box): class 4 in N, class 1 in Mu (up to 72).
    {"BoxWithBottomOutstandsSlenderWebs",
     8,
     {{D::B, 320}, {D::F, 10}, {D::C, 420}, {D::S, 10}, {D::H, 600}, {D::T, 10}, {D::Z, 100}},
     235,
     0,
     "41142 11112 41142",
     4.949747468305833},
    {"TWithTheWebAnywhere", 3, {{D::H, 100}, {D::T, 10}, {D::B, 200}, {D::F, 10}, {D::W, 50}}, 235, 243, ""},
    {"IWithTheWebAnywhere",
     6,
     {{D::B, 200}, {D::F, 20}, {D::C, 200}, {D::S, 20}, {D::H, 420}, {D::T, 10}, {D::W, 50}, {D::X, 50}},
     235,
     244,
     ""},
    {"BoxWithWebsAnywhere",
     9,
     {{D::B, 320},
      {D::F, 10},
      {D::C, 300},
      {D::S, 10},
      {D::H, 200},
      {D::T, 10},
      {D::L, 10},
      {D::Z, 100},
      {D::W, 50},
      {D::X, 50}},
     235,
     245,
     ""},
};

INSTANTIATE_TEST_SUITE_P(Rules, ClassesOf, ::testing::ValuesIn(profileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lomi::classify
