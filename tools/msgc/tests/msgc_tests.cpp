/*
 * Drives the message compiler on in-memory strings, from source text through refusals to the
 * encoded bytes. A table of sources that each break one rule is run through parsing and checking,
 * and a matching test stays on the allowed side of several of those limits. The last test reads
 * the encoded file back through its offset table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/screen_services/message_key.h"
#include "tools/msgc/message_source.h"

namespace lomi::msgc {
namespace {

// Joins the refusals in the order msgc does, parsing first. With complete left false, a source of
// one or two lines isn't flooded with missing numbers.
std::vector<Refusal> refusalsOf(const std::string& source, bool complete = false) {
    ParseResult parsed = parseSource(source);
    std::vector<Refusal> all = parsed.refusals;
    for (const Refusal& r : checkMessages(parsed.messages, complete)) all.push_back(r);
    return all;
}

TEST(MessageSource, ReadsNumbersTextsQuotesAndComments) {
    const ParseResult parsed = parseSource(
        "# comment\n"
        "\n"
        "0002   Dato non valido.   \n"
        "0001 \"   Quota X = |10D  \"\n"
        "0176\r\n"
        "0003 perch\xC3\xA8 \xE2\x94\x8C\xE2\x94\x80\xCE\xB1\n");  // "perché ┌─α" in UTF-8
    ASSERT_TRUE(parsed.refusals.empty());
    ASSERT_EQ(parsed.messages.size(), 4u);
    EXPECT_EQ(parsed.messages[0].text, "Dato non valido.");
    EXPECT_EQ(parsed.messages[1].text, "   Quota X = |10D  ");
    EXPECT_EQ(parsed.messages[2].number, 176);
    EXPECT_EQ(parsed.messages[2].text, "");
    // The four characters outside ASCII take 2, 3, 3 and 2 bytes in UTF-8 and one byte each here.
    EXPECT_EQ(parsed.messages[3].text, "perch\x8A \xDA\xC4\xE0");
    // Comment and blank lines count, so reports match the line an editor shows.
    EXPECT_EQ(parsed.messages[3].line, 6);
}

struct RefusalCase {
    const char* name;
    std::string source;
    int number;
    const char* reason;  // a part of the reason
};

// GoogleTest finds this through the parameter's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheNumberAndTheReason) {
    const RefusalCase& c = GetParam();
    const auto refusals = refusalsOf(c.source);
    // Exactly one refusal is demanded, so a new case must not break a second rule by accident.
    ASSERT_EQ(refusals.size(), 1u) << c.name;
    EXPECT_EQ(refusals[0].number, c.number);
    EXPECT_NE(refusals[0].reason.find(c.reason), std::string::npos) << refusals[0].reason;
    EXPECT_NE(describe(refusals[0], "it.txt").find("message " + std::to_string(c.number)), std::string::npos);
}

// Several cases sit one past a limit: 61 + 20 = 81 for the profile name line, 79 against 78
// columns for the menu entry. In the upper field case, 40 blanks and "Wv" make 42 characters,
// centred from (78 - 42) / 2 + 1 = 19, so the W lands on 19 + 40 = 59. In the letter place case
// the field starts at position 10, not beyond 18.
INSTANTIATE_TEST_SUITE_P(
    Compiler, Refusals,
    ::testing::Values(
        RefusalCase{"long", "0250 " + std::string(256, 'x') + "\n", 250, "256 bytes, over 255"},
        RefusalCase{"listing", "0057 " + std::string(81, 'x') + "\n", 57, "listing line of 81"},
        RefusalCase{"profile name line", "0199 " + std::string(61, 'x') + "\n", 199, "20 appended"},
        RefusalCase{"centred label", "0316 Area della sezione\n", 316, "covers column 31"},
        RefusalCase{"right label", "0327 Lunghezza Lu\n", 327, "covers column 31"},
        RefusalCase{"label in the upper field", "0320 \"" + std::string(40, ' ') + "Wv\"\n", 320, "covers column 59"},
        RefusalCase{"euro", "0002 10 \xE2\x82\xAC\n", 2, "U+20AC"}, RefusalCase{"tab", "0002 \"a\tb\"\n", 2, "U+0009"},
        RefusalCase{"duplicate", "0040 uno\n0041 due\n0040 tre\n", 40, "duplicate number, first given on line 1"},
        RefusalCase{"letter place", "0001 Quota X = |10D\n", 1, "position 18"},
        RefusalCase{"no field", "0007 Lato del cordone\n", 7, "0 input fields"},
        RefusalCase{"bad type", "0016 Nome: |70D\n", 16, "types A"},
        RefusalCase{"end mark in resident", "0305 @fine\n", 305, "end mark"},
        RefusalCase{"menu entry too wide", "0302 " + std::string(79, 'x') + "\n", 302, "78 columns"},
        RefusalCase{"title block line too wide", "0242 " + std::string(79, 'x') + "\n", 242, "title block"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // blanks are replaced.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// The label row measures 77 characters once ² is a single byte, so it starts at column 1. Its 23
// leading characters are followed by 11 blanks over 24-34, 9 characters, and 20 blanks over 44-63.
TEST(MessageSource, AcceptsWhatFitsExactly) {
    // 255 bytes, an 80-character listing line, a label that keeps the field
    // columns blank, a right-aligned label ending at column 42.
    const std::string labelRow = std::string(" Area             A  da") + std::string(11, ' ') + "    a    " +
                                 std::string(20, ' ') + "          [L\xC2\xB2]";
    const auto refusals = refusalsOf("0250 " + std::string(255, 'x') + "\n0057 " + std::string(80, '-') + "\n0316 \"" +
                                     labelRow + "\"\n0327 Lu =\n0001 \"   Quota dimensione X = |10D\"\n");
    for (const Refusal& r : refusals) ADD_FAILURE() << describe(r, "test");
}

// Only message 300 is given, so both ends of required ranges show up as missing. 334 is the first
// number that could carry the end mark.
TEST(MessageSource, CompleteSetNeedsEveryNumberAndTheEndMark) {
    const auto refusals = refusalsOf("0300 Titolo\n", true);
    auto has = [&](int number, const char* reason) {
        for (const Refusal& r : refusals)
            if (r.number == number && r.reason.find(reason) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(1, "missing"));
    EXPECT_TRUE(has(175, "missing"));
    EXPECT_TRUE(has(333, "missing"));
    EXPECT_FALSE(has(300, "missing"));
    EXPECT_FALSE(has(13, "missing"));  // the program never reads 13
    EXPECT_TRUE(has(334, "'@'"));
}

TEST(MessageFile, HoldsAnOffsetTableAndScrambledLengthPrefixedTexts) {
    const ParseResult parsed = parseSource("0003 abc\n0001 Z\n");
    const std::vector<std::uint8_t> file = encodeMessageFile(parsed.messages);
    auto offsetOf = [&](int n) {
        const std::size_t at = 4 * static_cast<std::size_t>(n - 1);
        // Builds the offset from its lowest byte up, which fixes the byte order of the table.
        return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
    };
    auto textOf = [&](int n) {
        const auto at = static_cast<std::size_t>(offsetOf(n));
        std::string text;
        // at() throws on an offset or length beyond the file, so a bad table fails the test
        // instead of reading stray memory.
        for (std::size_t i = 0; i < file.at(at); ++i)
            text.push_back(static_cast<char>(file.at(at + 1 + i) ^ lomi::services::messageKey));
        return text;
    };
    EXPECT_EQ(textOf(1), "Z");
    EXPECT_EQ(textOf(2), "");  // unused numbers are empty texts
    EXPECT_EQ(textOf(3), "abc");
    EXPECT_EQ(offsetOf(2), 12);  // right after the three table entries
    // The table, the empty record, then a length byte plus text for "Z" and for "abc": 19 bytes.
    EXPECT_EQ(file.size(), 12u + 1u + 2u + 4u);
    // Skips the empty record and a length byte. "Z" comes first although the source gives message
    // 3 before it, because records are sorted by number.
    EXPECT_NE(file[12 + 1 + 1], 'Z');  // the text is stored scrambled
}

}  // namespace
}  // namespace lomi::msgc
