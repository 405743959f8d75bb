// The section view's chains against the plates they measure, and the value
// texts the DXF drawing and the SVG picture both write.
#include "output/dimension_chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace lomi::output {
namespace {

using section::DimensionLetters;
using section::Family;

struct ChainCase {
    const char* name;
    Family family;
    DimensionLetters letters;
};

const ChainCase chainCases[] = {
    {"Tee", Family::P2, {.H = 500, .T = 12, .B = 200, .F = 20, .W = 94}},
    {"IWithTheUpperFlangeFurtherLeft",
     Family::P3,
     {.H = 250, .T = 10, .B = 150, .F = 15, .C = 200, .S = 12, .W = 70, .X = 40}},
    {"BoxWithOutstands",
     Family::P4,
     {.H = 200, .T = 12, .L = 12, .B = 300, .F = 20, .C = 240, .S = 20, .W = 38, .X = 8, .Z = 200}},
    {"BoxWithoutLowerFlange",
     Family::P4,
     {.H = 400, .T = 12, .L = 10, .B = 300, .F = 20, .C = 320, .S = 0, .W = 20, .X = 30, .Z = 200}},
    // Type 7 with Z = B - 2T: B - W - L - T - Z is -5.7e-14 mm, W is 0.
    {"BoxWhoseChainsCloseUpToRounding",
     Family::P4,
     {.H = 300, .T = 10.1, .L = 10.1, .B = 333.3, .F = 12, .C = 333.3, .S = 12, .W = 0, .X = 0, .Z = 333.3 - 2 * 10.1}},
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class Chains : public ::testing::TestWithParam<ChainCase> {};

// Each segment's value is its length, no segment is coincident, each chain
// runs without a gap, and a chain spans the plate it measures: the upper
// flange above, the lower one below (the T's flange and web), the height at
// the left.
TEST_P(Chains, SpanThePlatesTheyMeasure) {
    const DimensionLetters& d = GetParam().letters;
    const bool tee = GetParam().family == Family::P2;
    const double upperLeft = tee ? 0 : d.X - d.W;
    const double height = d.S + d.H + d.F;
    const std::vector<SectionChain> chains = sectionChains(GetParam().family, d);
    ASSERT_EQ(chains.size(), tee ? 3u : 5u);
    for (const SectionChain& chain : chains) {
        ASSERT_FALSE(chain.segments.empty());
        for (std::size_t i = 0; i < chain.segments.size(); ++i) {
            const ChainSegment& s = chain.segments[i];
            EXPECT_NEAR(s.value, s.to - s.from, 1e-9) << "segment " << i;
            EXPECT_GE(std::abs(s.to - s.from), 1e-9 * std::max(d.B, height)) << "segment " << i;
            if (i > 0) {
                EXPECT_EQ(s.from, chain.segments[i - 1].to) << "segment " << i;
            }
        }
        const double from = chain.segments.front().from, to = chain.segments.back().to;
        switch (chain.side) {
            case ChainSide::Above:
                EXPECT_EQ(from, upperLeft);
                EXPECT_NEAR(to, upperLeft + d.B, 1e-9);
                break;
            case ChainSide::Below:
                EXPECT_EQ(from, 0);
                EXPECT_NEAR(to, tee ? d.B : d.C, 1e-9);
                break;
            case ChainSide::Left:
                EXPECT_EQ(from, 0);
                EXPECT_NEAR(to, height, 1e-9);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DimensionChains, Chains, ::testing::ValuesIn(chainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DimensionChains, ACoincidentSegmentLeavesTheChainClosed) {
    const std::vector<ChainSegment> chain = {{0, 10, 10}, {10, 10 + 1e-13, 1e-13}, {10 + 1e-13, 30, 20}, {30, 30, 0}};
    const std::vector<ChainSegment> kept = withoutCoincident(chain, 30);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].from, 10) << "the next segment starts where the dropped one did";
    EXPECT_EQ(kept[1].to, 30);
    EXPECT_EQ(kept[1].value, 20);
    EXPECT_TRUE(withoutCoincident({{0, 1e-7, 1e-7}}, 1e3).empty());
    EXPECT_EQ(withoutCoincident({{0, 1e-7, 1e-7}}, 10).size(), 1u) << "coincident only against the section's size";
}

TEST(DimensionChains, ValueTexts) {
    // At most seven significant digits: the unit noise of lengths typed in
    // inches (19.685039 in, 0.590551 in) is gone.
    const std::pair<double, const char*> cases[] = {{150, "150"},
                                                    {12.5, "12.5"},
                                                    {1e-7, "0"},
                                                    {-12.5, "-12.5"},
                                                    {0.1, "0.1"},
                                                    {1234.5678901, "1234.568"},
                                                    {1e6, "1000000"},
                                                    {2.0000004, "2"},
                                                    {499.9999906, "500"},
                                                    {14.999995, "15"},
                                                    {19.685039 * 25.4, "500"},
                                                    {-389.99998, "-390"},
                                                    {0.01234567891, "0.012346"},
                                                    {12345678, "12345680"},
                                                    {9999999.6, "10000000"},
                                                    {-4.5e-13, "0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(dimensionValueText(value), text) << value;
}

// The coordinates of the SVG picture: rounded to their decimals, then
// without trailing zeros; a value far beyond any drawing is written whole.
TEST(DimensionChains, DecimalTextsLoseTheirTrailingZeros) {
    const struct {
        double value;
        int decimals;
        std::string text;
    } cases[] = {{12.5, 3, "12.5"},
                 {12.0004, 3, "12"},
                 {12.0005, 3, "12.001"},
                 {100, 0, "100"},
                 {-0.25, 3, "-0.25"},
                 {-0.0001, 3, "-0"},
                 {1e30, 1, "1000000000000000019884624838656"}};
    for (const auto& c : cases) EXPECT_EQ(decimalText(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace lomi::output
