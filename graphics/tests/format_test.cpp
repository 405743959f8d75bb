/*
 * Exercises formattedWrite, which writes values into a character buffer as a comma-separated list
 * of items such as "2E10.3, 1X, I3" directs, and returns a status. Nearly all checks go through
 * write(), which supplies the buffer and hands back the status with the text before the
 * terminator. The parameterised cases pair one item with one value. The plain tests cover what
 * depends on several items or on the buffer: repeat counts, where a list ends, what remains after
 * an error, and how little room is too little.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/format.h"
#include "tests/support/test_names.h"

namespace lomi::graphics {
namespace {

struct Written {
    int status;
    std::string text;
};

// The values are taken as a vector of their own, so the span passed on stays valid for the whole
// call. Tests whose output outgrows the default size, or that want it not to fit, pass bufferSize
// themselves.
Written write(std::string_view list, std::vector<FormatValue> values, std::size_t bufferSize = 200) {
    // The filler must not be a null character: a zeroed buffer would look terminated even if
    // formattedWrite had put no terminator there.
    std::vector<char> buffer(bufferSize, '#');
    const int status = formattedWrite(buffer, list, std::span<const FormatValue>(values));
    // Nothing may be written past the terminator's place in the buffer.
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    // A fatal ASSERT cannot be used in a function that returns a value, so the test goes on;
    // without a terminator the text is then the whole buffer, fillers included.
    EXPECT_NE(end, buffer.end()) << "output not terminated";
    return {status, std::string(buffer.begin(), end)};
}

struct FieldCase {
    const char* list;
    FormatValue value;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the list and the expected
// text in its messages, not the bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.list << " gives \"" << c.expected << '"'; }

class SingleField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SingleField, WritesTheField) {
    const FieldCase& c = GetParam();
    const Written w = write(c.list, {c.value});
    EXPECT_EQ(w.status, format_status::done);
    EXPECT_EQ(w.text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, SingleField,
                         ::testing::Values(
                             // Two exponent digits: the first of three is dropped.
                             FieldCase{"E10.3", 0.0, " 0.000E+00"}, FieldCase{"E10.3", 1234.56, " 1.235E+03"},
                             FieldCase{"E10.3", -1234.56, "-1.235E+03"}, FieldCase{"E10.3", 0.00001, " 1.000E-05"},
                             FieldCase{"E10.4", 1.0, "1.0000E+00"}, FieldCase{"E12.3", 9.9996, "   1.000E+01"},
                             FieldCase{"E10.0", 1234.56, "    1.E+03"},
                             // Three exponent digits: the last mantissa digit goes, rounding the rest.
                             FieldCase{"E10.3", 1.2346e105, " 1.24E+105"}, FieldCase{"E10.3", 1.2344e105, " 1.23E+105"},
                             FieldCase{"E10.3", -1.2350001e-105, "-1.24E-105"},
                             FieldCase{"E10.3", 1.9951e200, " 2.00E+200"}, FieldCase{"E10.3", 9.9951e200, " 1.00E+201"},
                             FieldCase{"E10.0", 1e150, "   1.E+150"}, FieldCase{"E6.0", 1e150, "1.E+150"},
                             FieldCase{"E11.4", -9.9996e150, "-1.000E+151"}, FieldCase{"E8.1", 1.25e120, " 1.E+120"},
                             // Fields grow instead of being starred.
                             FieldCase{"E8.3", -1234.56, "-1.235E+03"}, FieldCase{"F4.2", 123.456, "123.46"},
                             FieldCase{"I2", std::int16_t{-1234}, "-1234"}, FieldCase{"I0", std::int16_t{42}, "42"},
                             // Every digit of the binary value, however many.
                             FieldCase{"F80.0", 1e70,
                                       "        "
                                       "10000000000000000725314363815292351261583744096465219555182101554790400."},
                             // Fixed notation always has its decimal point.
                             FieldCase{"F6.2", 3.14159, "  3.14"}, FieldCase{"F4.0", 12.0, " 12."},
                             FieldCase{"F10.5", 1234.5678, "1234.56780"}, FieldCase{"I5", std::int16_t{-42}, "  -42"},
                             // What is written as zero is written without a sign, in the field's own form.
                             FieldCase{"E11.3", -0.0, "  0.000E+00"}, FieldCase{"F5.2", -0.0, " 0.00"},
                             FieldCase{"F6.2", -0.004, "  0.00"}, FieldCase{"F6.3", -0.004, "-0.004"},
                             // Texts are cut to the width or right-justified in it.
                             FieldCase{"A3", "abcdef", "abc"}, FieldCase{"A6", "ab", "    ab"},
                             FieldCase{"A4", nullptr, "    "}),
                         // The field and what it gives: "E10.3" giving "-1.235E+03" is E10_3_Minus1_235E03.
                         [](const auto& info) {
                             // Test names must be unique within the suite, and many cases share
                             // the list "E10.3", so the expected text is part of the name. A new
                             // case needs a pair that still differs after testName.
                             return test_support::testName(info.param.list) + "_" +
                                    test_support::testName(info.param.expected);
                         });

TEST(FormattedWrite, BlankCounts) {
    EXPECT_EQ(write("X", {}).text, " ");
    EXPECT_EQ(write("0X", {}).text, " ");
    EXPECT_EQ(write("3X", {}).text, "   ");
    EXPECT_EQ(write("I1,2X,I1", {std::int16_t{1}, std::int16_t{2}}).text, "1  2");
}

TEST(FormattedWrite, ValuesAreConsumedInItemOrder) {
    // The repeat count 2 takes the first two values, 1X takes none, and I3 gets the third. The
    // three blanks before the 7 are one from 1X and two from right-justifying in I3.
    Written w = write("2E10.3, 1X, I3", {1.0, -2.5, std::int16_t{7}});
    EXPECT_EQ(w.status, format_status::done);
    EXPECT_EQ(w.text, " 1.000E+00-2.500E+00   7");

    w = write("A10, 1X, E10.3", {"HEA 200", 53.8});
    EXPECT_EQ(w.text, "   HEA 200  5.380E+01");
    // Ten characters for the text, one blank and ten for the number.
    EXPECT_EQ(w.text.size(), 21u);

    // 27 fields of 10 characters make 270, more than the default buffer holds, hence the 300. The
    // last field starts at 260, so the check there shows that the repetition reached its end
    // intact.
    std::vector<FormatValue> row(27, 1.5);
    w = write("27E10.3", row, 300);
    EXPECT_EQ(w.status, format_status::done);
    EXPECT_EQ(w.text.size(), 270u);
    EXPECT_EQ(w.text.substr(260), " 1.500E+00");
}

TEST(FormattedWrite, ListEndsAtTheFirstItemNotFollowedByAComma) {
    // A semicolon ends the list without an error, and F5.1 is not looked at.
    EXPECT_EQ(write("E10.3;F5.1", {1.0, 2.0}).text, " 1.000E+00");
    // The blank before the comma already ends the list, whereas blanks after a comma are skipped,
    // as in "A10, 1X, E10.3".
    EXPECT_EQ(write("I3 ,I3", {std::int16_t{1}, std::int16_t{2}}).text, "  1");
    // Values left over when the list ends are no error.
    const Written w = write("I3", {std::int16_t{1}, std::int16_t{2}});
    EXPECT_EQ(w.status, format_status::done);
    EXPECT_EQ(w.text, "  1");
}

TEST(FormattedWrite, StopsOnABadItemKeepingEarlierFields) {
    struct Case {
        const char* list;
        int status;
        const char* text;
    };
    // Each list starts with a good F5.1 except the last, so "  1.0" shows that earlier output
    // survives the error. A comma at the end promises another item and makes the list bad. In
    // "2F5.1" the repetition writes the second value before it finds none left, so its first field
    // stays too.
    const Case cases[] = {
        {"F5.1, G4, I3", format_status::badDescriptor, "  1.0"},
        {"F5.1, 12", format_status::badDescriptor, "  1.0"},
        {"F5.1,", format_status::badDescriptor, "  1.0"},
        {"F5.1, E10", format_status::badDescriptor, "  1.0"},
        {"F5.1, F.3", format_status::badDescriptor, "  1.0"},
        {"F5.1, E10.", format_status::badDescriptor, "  1.0"},
        {"F5.1, E10.99", format_status::badDescriptor, "  1.0"},
        {"F5.1, A", format_status::badDescriptor, "  1.0"},
        {"F5.1, I5", format_status::badValue, "  1.0"},          // a real for an integer
        {"F5.1, 2F5.1", format_status::badValue, "  1.0  2.0"},  // values ran out
        {"F5.1, A5", format_status::badValue, "  1.0"},
        {"ZI3", format_status::badDescriptor, ""},  // the letter is Z, not the I after it
    };
    for (const Case& c : cases) {
        // The same two reals serve every case, which is why an integer or text item fails on its
        // value and not on its descriptor.
        const Written w = write(c.list, {1.0, 2.0});
        EXPECT_EQ(w.status, c.status) << c.list;
        EXPECT_EQ(w.text, c.text) << c.list;
    }
}

// The form returning a string grows its buffer until the text fits.
TEST(FormattedWrite, TheStringFormHoldsTextsOfAnyLength) {
    // The two fields together make 42 characters, each exactly as wide as its text, so nothing is
    // cut or padded.
    const std::string forty(40, 'x');
    int status = -1;
    EXPECT_EQ(formattedWrite("A40, A2", {forty.c_str(), "yz"}, &status), forty + "yz");
    EXPECT_EQ(status, format_status::done);
}

TEST(FormattedWrite, NeverWritesPastTheBuffer) {
    // Room for one field and its terminator, not for the second field.
    Written w = write("I3, I3", {std::int16_t{1}, std::int16_t{2}}, 5);
    // Five characters hold the first field and its terminator, four in all; both fields would need
    // seven. The second field is left out whole, not cut.
    EXPECT_EQ(w.status, format_status::bufferTooSmall);
    EXPECT_EQ(w.text, "  1");

    // A field of 10 characters needs 11 with the terminator. One short, it leaves an empty but
    // terminated text; the next case has exactly enough.
    w = write("E10.3", {1.0}, 10);
    EXPECT_EQ(w.status, format_status::bufferTooSmall);
    EXPECT_EQ(w.text, "");

    w = write("E10.3", {1.0}, 11);
    EXPECT_EQ(w.status, format_status::done);
    EXPECT_EQ(w.text, " 1.000E+00");

    // A run of blanks counts as one piece: when it does not fit, none of it is written.
    w = write("999999X", {}, 50);
    EXPECT_EQ(w.status, format_status::bufferTooSmall);
    EXPECT_EQ(w.text, "");

    // The value has 309 digits before the point, and with the point and 60 decimals the field
    // grows to 370 characters, far past both its width and the buffer.
    w = write("F60.60", {1e308}, 50);
    EXPECT_EQ(w.status, format_status::bufferTooSmall);

    // An empty buffer has no room even for a terminator, so write() cannot be used here. The span
    // has length 0 but points at a real character, which would show a stray write.
    std::array<char, 1> none{'#'};
    EXPECT_EQ(formattedWrite(std::span<char>(none.data(), 0), "X", {}), format_status::bufferTooSmall);
    EXPECT_EQ(none[0], '#');
}

}  // namespace
}  // namespace lomi::graphics
