// The number format of the JSON and the CSV is the standard library's
// shortest round trip, written by other means: the two must agree on every
// value, so they are compared on values that exercise each branch of the
// layout and on random bit patterns of both precisions.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "cli/common/numbers.h"

namespace lomi::cli {
namespace {

template <typename Number>
std::string standardText(Number value) {
    std::array<char, 64> buffer;
    return std::string(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

template <typename Number>
std::string ourText(Number value) {
    std::string text = "x";  // appended to what is there
    appendNumber(text, value);
    return text.substr(1);
}

template <typename Number>
void expectSameAsTheStandard(Number value) {
    if (!std::isfinite(value)) {
        EXPECT_EQ(ourText(value), "null");
        return;
    }
    EXPECT_EQ(ourText(value), standardText(value))
        << std::bit_cast<std::conditional_t<sizeof(Number) == 8, std::uint64_t, std::uint32_t>>(value);
}

TEST(NumberFormat, WritesTheStandardShortestTextAtEveryTurnOfTheLayout) {
    const double doubles[] = {0.0,
                              -0.0,
                              1,
                              -1,
                              0.5,
                              1e6,
                              123456,
                              1234567,
                              1e15,
                              1e16,
                              1e22,
                              1e23,
                              0.001,
                              0.0001,
                              1.5e-5,
                              2.4748737341529163,
                              1e-100,
                              1e100,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              0.1,
                              1.0 / 3,
                              100,
                              1e2,
                              12e3,
                              120000,
                              1e-7};
    for (double value : doubles) expectSameAsTheStandard(value);
    const float floats[] = {0.0f, -0.0f, 6524.5f, 1500556.4f, 1e-45f, 1.17549435e-38f, 3.4028235e38f,
                            0.1f, 1e7f,  1e8f,    123456.7f,  1e-5f,  1e10f,           16777216.0f};
    for (float value : floats) expectSameAsTheStandard(value);
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
        expectSameAsTheStandard(value);
}

TEST(NumberFormat, WritesTheStandardShortestTextForRandomBitPatterns) {
    std::mt19937_64 random(38);
    for (int i = 0; i < 200000; ++i) {
        expectSameAsTheStandard(std::bit_cast<double>(random()));
        expectSameAsTheStandard(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        // Numbers of the sizes a section has, where fixed and exponent meet.
        std::uniform_real_distribution<double> exponent(-8, 17);
        const double sized = std::pow(10.0, exponent(random));
        expectSameAsTheStandard(sized);
        expectSameAsTheStandard(static_cast<float>(sized));
    }
}

// Typed numbers: the decimal comma read as the point, a leading plus taken,
// what is not one finite number in the whole text refused.
TEST(NumberFormat, ReadsTypedNumbersWithAPointOrAComma) {
    struct Case {
        std::string_view text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5},
        {"1,5", 1.5},
        {"-,5", -0.5},
        {"+,5", 0.5},
        {",5", 0.5},
        {"5,", 5},
        {"1,5e3", 1500},
        {"+2", 2},
        {"-2.25", -2.25},
        {"1e-3", 0.001},
        {"", std::nullopt},
        {",", std::nullopt},
        {"++2", std::nullopt},
        {"+-2", std::nullopt},
        {"1,5,2", std::nullopt},
        {"1,5.2", std::nullopt},
        {"1.5,2", std::nullopt},
        {"1 ", std::nullopt},
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
}  // namespace lomi::cli
