/*
 * Checks the two readers of typed numbers against one table of texts. readTypedNumber must give
 * the value and length of the number at the start of a text, and wholeTypedNumber must give that
 * value only when nothing but blanks surrounds it. Numbers too large for a double have a test of
 * their own, because there the two differ although the whole text is a number.
 */
#include "graphics/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace lomi::graphics {
namespace {

// The length counts the blanks in front but not those behind: "  12.5   " gives 6.
struct NumberCase {
    const char* name;
    std::string text;
    double value;        // of the number at the start (0 when none)
    std::size_t length;  // characters it takes
    bool whole;          // the text is that number and blanks
};

class TypedNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TypedNumbers, ReadTheNumberAtTheStartAndTellWhetherItIsAll) {
    const NumberCase& c = GetParam();
    const TypedNumber read = readTypedNumber(c.text);
    EXPECT_DOUBLE_EQ(read.value, c.value);
    // EXPECT_DOUBLE_EQ takes 0.0 and -0.0 as equal, so the sign of a zero needs its own check; the
    // text "-0" depends on it.
    EXPECT_FALSE(std::signbit(read.value) && read.value == 0) << "no negative zero";
    EXPECT_EQ(read.length, c.length);
    const std::optional<double> whole = wholeTypedNumber(c.text);
    ASSERT_EQ(whole.has_value(), c.whole);
    if (whole) {
        EXPECT_DOUBLE_EQ(*whole, c.value);
    }
}

// An exponent counts only with a digit directly after its letter or sign, so "1.5E+ 3" stops after
// three characters. "0x1A" is the number 0 followed by other text. "1e-400" underflows to 0 but is
// still read whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNumbers,
    ::testing::Values(
        NumberCase{"BlanksAround", "  12.5   ", 12.5, 6, true}, NumberCase{"DecimalComma", "2,5e4", 25000, 5, true},
        NumberCase{"PointAndCapitalExponent", "2.5E4", 25000, 5, true},
        NumberCase{"ExponentSigns", "+1.5e+3", 1500, 7, true}, NumberCase{"NegativeExponent", "-2E-2", -0.02, 5, true},
        NumberCase{"PointWithoutDecimals", "5.", 5, 2, true}, NumberCase{"LeadingPoint", "-.5", -0.5, 3, true},
        NumberCase{"LeadingComma", ",25", 0.25, 3, true}, NumberCase{"ExponentWithoutDigits", "1e", 1, 1, false},
        NumberCase{"ExponentSignWithoutDigits", "1.5E+ 3", 1.5, 3, false},
        NumberCase{"StopsAtALetter", "12abc", 12, 2, false},
        NumberCase{"StopsAtALetterAfterTheExponent", "1E2x", 100, 3, false},
        NumberCase{"StopsAtAnInnerBlank", "1 5", 1, 1, false}, NumberCase{"SecondSeparator", "1,5.2", 1.5, 3, false},
        NumberCase{"FortranExponentIsNoExponent", "2.5D-2", 2.5, 3, false}, NumberCase{"Letters", "abc", 0, 0, false},
        NumberCase{"Empty", "", 0, 0, false}, NumberCase{"Blank", "   ", 0, 0, false},
        NumberCase{"SignAlone", "- 5", 0, 0, false}, NumberCase{"SeparatorAlone", ".", 0, 0, false},
        NumberCase{"Infinity", "inf", 0, 0, false}, NumberCase{"NotANumber", "nan", 0, 0, false},
        NumberCase{"Hexadecimal", "0x1A", 0, 1, false}, NumberCase{"TabIsNoBlank", "\t5", 0, 0, false},
        NumberCase{"MinusZeroIsZero", "-0", 0, 2, true}, NumberCase{"UnderflowIsZero", "1e-400", 0, 6, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Beyond the range of a double the number is read, as an infinity, but it is no value.
TEST(TypedNumbers, BeyondTheRangeIsAnInfinityAndNoWholeNumber) {
    // Infinities compare exactly, so EXPECT_EQ is right here, and the sign must survive.
    EXPECT_EQ(readTypedNumber("1E999").value, HUGE_VAL);
    EXPECT_EQ(readTypedNumber("-1E999").value, -HUGE_VAL);
    // The text is a number from end to end; it is refused only because its value is not finite.
    EXPECT_FALSE(wholeTypedNumber("1E999"));
}

}  // namespace
}  // namespace lomi::graphics
