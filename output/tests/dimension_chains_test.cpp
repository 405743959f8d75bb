// The section view's chains against the plates they measure, and the value
// texts the DXF drawing and the SVG picture both write.
#include "output/dimension_chains.h"

#include <gtest/gtest.h>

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
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class Chains : public ::testing::TestWithParam<ChainCase> {};

// Each segment's value is its length, each chain runs without a gap, and a
// chain spans the plate it measures: the upper flange above, the lower one
// below (the T's flange and web), the height at the left.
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
                                                    {9999999.6, "10000000"}};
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
