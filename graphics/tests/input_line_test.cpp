#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/input_line.h"
#include "graphics/tests/stroke_test_support.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"

namespace lomi::graphics {
namespace {

using test::HeadlessScreen;

constexpr int promptColour = 14;
constexpr int valueColour = 11;
constexpr int eraseColour = 0;  // the background of the headless screen
constexpr InputLineOptions lineOptions{.promptColour = promptColour,
                                       .valueColour = valueColour,
                                       .eraseColour = eraseColour,
                                       .x = 40,
                                       .y = 300,
                                       .size = 50};

// Runs one input line on a fresh screen with the keys given; the screen must
// be clean again afterwards, whatever the result.
int runLine(const std::string& keys, std::string_view templateText, std::initializer_list<InputVariable> variables) {
    HeadlessScreen screen(keys);
    const auto before = screen.frame();
    const int result = inputLine(templateText, lineOptions, variables);
    EXPECT_EQ(HeadlessScreen::differingPixels(before, screen.frame()), 0) << "line not erased";
    return result;
}

struct RealCase {
    const char* name;
    int width;
    double value;
    const char* keys;
    double expected;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

class RealField : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealField, PrefillsEditsAndConverts) {
    const RealCase& c = GetParam();
    double value = c.value;
    const std::string templateText = "X = |" + std::to_string(c.width) + "D mm";
    ASSERT_EQ(runLine(c.keys, templateText, {&value}), inputConfirmed);
    EXPECT_DOUBLE_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealField,
    ::testing::Values(
        // Pre-fill forms: Enter gives back the shown text; Backspaces and keys show where the cursor stands.
        RealCase{"shortest", 12, 150, "Enter", 150}, RealCase{"shortestCursorAfterIt", 12, 150, R"("5" Enter)", 1505},
        RealCase{"shortestBackspace", 12, 12.5, R"(Backspace "75" Enter)", 12.75},
        RealCase{"shortestBackspaceGivesThePointBack", 12, 12.5, R"(Backspace Backspace ".3" Enter)", 12.3},
        RealCase{"shortestTypedOver", 12, 150, R"(Esc "200" Enter)", 200},
        RealCase{"shortestHasItsPoint", 12, 12.5, R"("." "5" Enter)", 12.55},
        RealCase{"shortestNegative", 10, -0.5, "Enter", -0.5}, RealCase{"zero", 10, 0, R"("7" Enter)", 7},
        RealCase{"negativeZero", 10, -0.0, R"("7" Enter)", 7},
        RealCase{"digitsThatFit", 10, 1234.567891, "Enter", 1234.56789},
        RealCase{"digitsThatFitCursorAtEnd", 10, 1234.567891, "Backspace Backspace Enter", 1234.567},
        RealCase{"exponentForm", 10, 1.23456789e-9, "Enter", 1.2346e-9},
        RealCase{"exponentFormCursorAtEnd", 10, 1.5e-9, R"(Backspace "8" Enter)", 1.5e-8},
        RealCase{"exponentFormNegative", 8, -1.56e20, "Enter", -1.6e20},
        RealCase{"roundingShortensTheForm", 10, 9999.999999, "Enter", 10000},
        RealCase{"blankWhenItCannotFit", 4, 1e-9, "Enter", 0},
        RealCase{"blankStartsAtTheFieldStart", 4, 1e-9, R"("42" Enter)", 42},
        RealCase{"F8_0_widestFixed", 8, 1234567, "Enter", 1234567},
        RealCase{"sixDigitsInFixedForm", 10, 100000, R"("5" Enter)", 1000005},
        RealCase{"exponentAfterAPrefilledDigit", 10, 5, R"("E3" Enter)", 5000},
        // Accepting characters.
        RealCase{"allOfMantissaAndExponent", 10, 0, R"(Esc "1.5E-3" Enter)", 1.5e-3},
        RealCase{"secondPointRefused", 10, 0, R"(Esc "1..5" Enter)", 1.5},
        RealCase{"exponentBeforeDigitRefused", 10, 0, R"(Esc "E1" Enter)", 1},
        RealCase{"signAfterDigitRefused", 10, 0, R"(Esc "1-2" Enter)", 12},
        RealCase{"signLeads", 10, 0, R"(Esc "-.5" Enter)", -0.5},
        RealCase{"fullFieldIgnoresKeys", 4, 0, R"(Esc "12345" Enter)", 1234},
        RealCase{"lettersRefused", 10, 0, R"(Esc "2x;y3" Enter)", 23},
        RealCase{"decimalComma", 10, 0, R"(Esc "1,5" Enter)", 1.5},
        RealCase{"commaAfterPointRefused", 10, 0, R"(Esc "1.5,2" Enter)", 1.52},
        RealCase{"pointAfterCommaRefused", 10, 0, R"(Esc "1,5.2" Enter)", 1.52},
        RealCase{"commaAgainAfterExponent", 10, 0, R"(Esc "25E" Backspace ",5" Enter)", 25.5},
        RealCase{"commaAgainAfterComma", 10, 0, R"(Esc "1," Backspace ",5" Enter)", 1.5},
        // Backspace gives back what the removed character took.
        RealCase{"exponentAgainButNoPoint", 10, 0, R"(Esc "2.5E" Backspace "E1." Enter)", 25},
        RealCase{"pointAgainAfterExponent", 10, 0, R"(Esc "25E" Backspace ".5" Enter)", 25.5},
        RealCase{"signAgainAfterFirstDigit", 10, 0, R"(Esc "5" Backspace "-3" Enter)", -3},
        RealCase{"signAgainAfterExponentDigit", 10, 0, R"(Esc "1E2" Backspace "-2" Enter)", 0.01},
        RealCase{"pointAgainAfterPoint", 10, 0, R"(Esc "1." Backspace ".5" Enter)", 1.5},
        RealCase{"noExponentWithoutMantissaDigit", 10, 0, R"(Esc "1" Backspace "E5" Enter)", 5},
        RealCase{"backspaceOnEmptyField", 10, 0, R"(Esc Backspace Backspace "3" Enter)", 3},
        RealCase{"pointRefusedAfterExponent", 10, 0, R"(Esc "1E.5" Enter)", 1e5},
        RealCase{"signAgainAfterRemovedSign", 10, 0, R"(Esc "-" Backspace "-5" Enter)", -5},
        RealCase{"exponentStaysWithAMantissaDigitLeft", 10, 0, R"(Esc "12" Backspace "E3" Enter)", 1e3},
        RealCase{"noSignAfterARemovedExponent", 10, 0, R"(Esc "1E" Backspace "-5" Enter)", 15},
        // Esc on an edited line clears the field and its flags.
        RealCase{"escClearsAndRestoresPoint", 10, 0, R"(Esc "1.5" Esc ".5" Enter)", 0.5},
        // Tab and Shift-Tab with one field stay in it.
        RealCase{"tabWithOneField", 10, 0, R"(Esc "1" Tab "2" ShiftTab "3" Enter)", 123},
        // Extended keys other than Shift-Tab do nothing.
        RealCase{"otherKeysIgnored", 10, 0, R"(Esc "4" Left Up F1 Del "5" Enter)", 45}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputLine, EscOnAPrefilledLineClearsThenCancels) {
    double value = 42;
    EXPECT_EQ(runLine("Esc Esc", "H =|10D", {&value}), inputCancelled);
    EXPECT_EQ(value, 42);
    // After typing, the first Esc clears the field, the next cancels.
    EXPECT_EQ(runLine(R"(Esc "7" Esc Esc)", "H =|10D", {&value}), inputCancelled);
    EXPECT_EQ(value, 42);
}

// Esc after typing erases only the current field and leaves the cursor at
// its start: the line then looks as if that field had opened blank.
TEST(InputLine, EscOnTheSecondFieldErasesItAlone) {
    const test_support::TestDirectory scratch;
    const auto escaped = scratch / "escaped.png", blankOpened = scratch / "blank.png";
    double b = 1, h = 25, bAgain = 1, blankH = 1e-9;  // 1e-9 cannot be shown in 4 characters
    ASSERT_EQ(runLine(R"(Tab Backspace "3" Esc shot )" + escaped.string() + " Enter", "B =|5D H =|4D", {&b, &h}),
              inputConfirmed);
    ASSERT_EQ(runLine("Tab shot " + blankOpened.string() + " Enter", "B =|5D H =|4D", {&bAgain, &blankH}),
              inputConfirmed);
    test_support::Picture got, expected;
    ASSERT_TRUE(test_support::readPicture(escaped, got));
    ASSERT_TRUE(test_support::readPicture(blankOpened, expected));
    EXPECT_EQ(got.rgb, expected.rgb);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(h, 0);
}

TEST(InputLine, EscOnAFreshBlankLineCancelsAtOnce) {
    double value = 1e-9;
    EXPECT_EQ(runLine("Esc", "H =|4D", {&value}), inputCancelled);
    EXPECT_EQ(value, 1e-9);
}

TEST(InputLine, FloatFieldIsRoundedTo32Bits) {
    float value = 0;
    ASSERT_EQ(runLine(R"(Esc "0.1" Enter)", "|10F", {&value}), inputConfirmed);
    EXPECT_EQ(value, 0.1f);
}

// A typed value beyond the variable's range is no number (NaN), whatever its sign.
TEST(InputLine, ValuesBeyondTheRangeAreNoNumber) {
    for (const char* keys : {R"(Esc "1E99" Enter)", R"(Esc "-1E99" Enter)"}) {
        float single = 0;
        ASSERT_EQ(runLine(keys, "|10F", {&single}), inputConfirmed);
        EXPECT_TRUE(std::isnan(single)) << keys;
    }
    for (const char* keys : {R"(Esc "1E400" Enter)", R"(Esc "-1E400" Enter)"}) {
        double value = 0;
        ASSERT_EQ(runLine(keys, "|10D", {&value}), inputConfirmed);
        EXPECT_TRUE(std::isnan(value)) << keys;
    }
    double largest = 0;
    ASSERT_EQ(runLine(R"(Esc "1.7E308" Enter)", "|10D", {&largest}), inputConfirmed);
    EXPECT_EQ(largest, 1.7e308);
}

TEST(InputLine, IntegerFields) {
    std::uint8_t count = 200;
    std::int16_t small = -42;
    std::int32_t large = 123456;
    ASSERT_EQ(runLine("Enter", "n|3B s|5S l|8L", {&count, &small, &large}), inputConfirmed);
    EXPECT_EQ(count, 200);
    EXPECT_EQ(small, -42);
    EXPECT_EQ(large, 123456);
    // Too wide to show: blank, so typing starts at the field start; "." and "E" are refused.
    small = 12345;
    ASSERT_EQ(runLine(R"("-1.5E2" Enter)", "s|4S", {&small}), inputConfirmed);
    EXPECT_EQ(small, -152);
    // A long field takes a sign first, and only first.
    large = 0;
    ASSERT_EQ(runLine(R"(Esc "-12-3" Enter)", "l|8L", {&large}), inputConfirmed);
    EXPECT_EQ(large, -123);
    // Values past the variable's range are held at its limits.
    count = 7;
    ASSERT_EQ(runLine(R"(Esc "300" Enter)", "|3B", {&count}), inputConfirmed);
    EXPECT_EQ(count, 255);
}

TEST(InputLine, TabMovesBetweenFieldsAndEnterWritesAll) {
    double b = 1, h = 2, t = 3;
    ASSERT_EQ(runLine(R"(Esc "7" Tab Esc "8" ShiftTab ShiftTab Esc "9" Enter)", "B =|5D H =|5D T =|5D", {&b, &h, &t}),
              inputConfirmed);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(t, 9);
}

TEST(InputLine, TextFields) {
    std::array<char, 6> exact{"hello"};
    std::array<char, 8> shorter{"abc"};
    char answer = 'y';
    ASSERT_EQ(runLine(R"(Backspace Backspace "p!" Tab "xy" Tab "n" Enter)", "|5A name |5A ok? |1C",
                      {std::span<char>(exact), std::span<char>(shorter), &answer}),
              inputConfirmed);
    EXPECT_STREQ(exact.data(), "help!");
    EXPECT_STREQ(shorter.data(), "abcxy");  // offered without padding, typing goes on after it
    EXPECT_EQ(answer, 'y');                 // full C field: typing ignored
    ASSERT_EQ(runLine(R"(Backspace "n" Enter)", "ok? |1C", {&answer}), inputConfirmed);
    EXPECT_EQ(answer, 'n');
}

TEST(InputLine, BadTemplatesOrVariablesDrawAndWriteNothing) {
    double value = 5;
    std::int16_t number = 5;
    std::array<char, 4> tooSmall{"abc"};
    const std::string tooLong(100, 'x');
    struct Bad {
        const char* what;
        std::string templateText;
        std::vector<InputVariable> variables;
    };
    const std::vector<Bad> cases = {
        {"width 0", "|0D", {&value}},
        {"no width", "|D", {&value}},
        {"unknown type", "|5Q", {&value}},
        {"lower-case type", "|5d", {&value}},
        {"ends inside a field", "x |5", {&value}},
        {"width past 255", "|256D", {&value}},
        {"line past 99 characters", "x |99D", {&value}},
        {"prompt past 99 characters", tooLong, {}},
        {"no field", "just a prompt", {}},
        {"variable of another type", "|5D", {&number}},
        {"too few variables", "|5D |5D", {&value}},
        {"too many variables", "|5D", {&value, &value}},
        {"text variable too small", "|4A", {std::span<char>(tooSmall)}},
        {"null variable", "|5D", {static_cast<double*>(nullptr)}},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.what);
        HeadlessScreen screen;  // no keys: reading one would end the test program
        const auto before = screen.frame();
        EXPECT_EQ(inputLine(bad.templateText, lineOptions, bad.variables), inputMalformed);
        EXPECT_EQ(HeadlessScreen::differingPixels(before, screen.frame()), 0);
    }
    EXPECT_EQ(value, 5);
    EXPECT_EQ(number, 5);
}

// A screenshot taken while the line waits shows the prompt in its colour and
// the pre-filled value in the value colour, the value starting at its column.
TEST(InputLine, DrawsPromptAndValueInTheirColours) {
    const test_support::TestDirectory scratch;
    const auto shot = scratch / "input_line.png";
    double value = 250;
    ASSERT_EQ(runLine("shot " + shot.string() + " Enter", "B =|10D mm", {&value}), inputConfirmed);
    test_support::Picture image;
    ASSERT_TRUE(test_support::readPicture(shot, image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);

    HeadlessScreen reference;
    const auto palette = platform::pc().palette();
    // Columns: "B =" is 0-2, the field 3-12, " mm" 13-15; a cell is 640 / 50 pixels.
    const double cell = 640.0 / 50;
    int promptBefore = 0, promptInField = 0, promptAfter = 0, valueInField = 0, valueOutside = 0;
    for (int y = 260; y < 320; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t colour = image.colour(x, y);
            const double column = (x - 40) / cell;
            if (colour == palette[promptColour])
                ++(column < 3 ? promptBefore : column < 13 ? promptInField : promptAfter);
            // The cursor stands after the tenth character, in column 13; glyphs
            // may reach a fraction of a unit to the left of their cell.
            if (colour == palette[valueColour]) ++(column >= 2.9 && column < 14 ? valueInField : valueOutside);
        }
    }
    EXPECT_GT(promptBefore, 0);
    EXPECT_EQ(promptInField, 0);
    EXPECT_GT(promptAfter, 0);
    EXPECT_GT(valueInField, 0);
    EXPECT_EQ(valueOutside, 0);
    EXPECT_EQ(value, 250);
}

// Tab takes the cursor along: the field it leaves shows its value alone, the
// field it enters gains the cursor.
TEST(InputLine, TabLeavesNoCursorInTheFieldItLeaves) {
    const test_support::TestDirectory scratch;
    const auto before = scratch / "before.png", after = scratch / "after.png";
    double b = 1, h = 2;
    ASSERT_EQ(runLine("shot " + before.string() + " Tab shot " + after.string() + " Enter", "B =|5D H =|5D", {&b, &h}),
              inputConfirmed);
    const auto palette = platform::pc().palette();
    const double cell = 640.0 / 50;
    // Value-coloured pixels in the columns [from, to) of the line: "B =" is
    // 0-2, its field 3-7, " H =" 8-11, the second field 12-16.
    const auto valuePixels = [&](const std::filesystem::path& shot, double from, double to) {
        test_support::Picture image;
        EXPECT_TRUE(test_support::readPicture(shot, image));
        long count = 0;
        for (int y = 260; y < 320; ++y)
            for (int x = 0; x < image.width; ++x) {
                const double column = (x - 40) / cell;
                if (column >= from && column < to && image.colour(x, y) == palette[valueColour]) ++count;
            }
        return count;
    };
    EXPECT_LT(valuePixels(after, 2.9, 8), valuePixels(before, 2.9, 8));
    EXPECT_GT(valuePixels(after, 11.9, 17), valuePixels(before, 11.9, 17));
}

}  // namespace
}  // namespace lomi::graphics
