/*
 * Checks readUtf8Character by calling it on byte strings and comparing the flag, code point and
 * length it returns. One test feeds it single sequences from a table, mostly at the edges of each
 * length and of the surrogate range. The other walks a mixed text the way a caller would,
 * advancing by the returned length each time.
 */
#include "codec/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace lomi::codec {
namespace {

// Each sequence at the front of a text: what it decodes to, or how many
// bytes a reader skips when it is malformed.
TEST(Utf8, DecodesOnlyTheWellFormedSequences) {
    const struct {
        const char* what;
        // A std::string, not a char pointer, so that the NUL row keeps its one byte.
        std::string text;
        bool wellFormed;
        char32_t code;
        // For a malformed row, the count of leading bytes that could still begin a valid sequence,
        // at least 1: E2 82 C0 gives 2, but ED A0 80 gives 1, as A0 cannot follow ED.
        std::size_t length;
    } cases[] = {
        {"ASCII", "A", true, U'A', 1},
        {"NUL", std::string(1, '\0'), true, 0, 1},
        {"the last of one byte", "\x7F", true, 0x7F, 1},
        {"the first of two bytes", "\xC2\x80", true, 0x80, 2},
        {"the last of two bytes", "\xDF\xBF", true, 0x7FF, 2},
        {"the first of three bytes", "\xE0\xA0\x80", true, 0x800, 3},
        {"below the surrogates", "\xED\x9F\xBF", true, 0xD7FF, 3},
        {"above the surrogates", "\xEE\x80\x80", true, 0xE000, 3},
        {"U+FFFF", "\xEF\xBF\xBF", true, 0xFFFF, 3},
        {"the first of four bytes", "\xF0\x90\x80\x80", true, 0x10000, 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
        {"a four-byte lead of the middle planes", "\xF3\xA0\x80\x81", true, 0xE0001, 4},
        {"an overlong slash", "\xC0\xAF", false, 0, 1},
        {"an overlong of C1", "\xC1\xBF", false, 0, 1},
        {"an overlong of three bytes", "\xE0\x9F\xBF", false, 0, 1},
        {"an overlong of four bytes", "\xF0\x8F\xBF\xBF", false, 0, 1},
        {"a high surrogate", "\xED\xA0\x80", false, 0, 1},
        {"a low surrogate", "\xED\xBF\xBF", false, 0, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 1},
        {"a lead of past U+13FFFF", "\xF5\x80\x80\x80", false, 0, 1},
        {"a lead of five bytes", "\xF8\x88\x80\x80\x80", false, 0, 1},
        {"FF", "\xFF", false, 0, 1},
        {"a stray continuation", "\x80", false, 0, 1},
        {"a lead before ASCII",
         "\xC3"
         "A",
         false, 0, 1},
        {"a cut sequence", "\xE2\x94", false, 0, 2},
        {"a cut sequence before ASCII",
         "\xE2\x94"
         "A",
         false, 0, 2},
        {"three of four bytes", "\xF0\x9F\x98", false, 0, 3},
        {"a third byte out of range", "\xE2\x82\xC0", false, 0, 2},
    };
    for (const auto& c : cases) {
        const Utf8Character read = readUtf8Character(c.text, 0);
        EXPECT_EQ(read.wellFormed, c.wellFormed) << c.what;
        // The 0 in malformed rows is a filler and is not compared.
        if (c.wellFormed) {
            EXPECT_EQ(static_cast<long>(read.code), static_cast<long>(c.code)) << c.what;
        }
        EXPECT_EQ(read.length, c.length) << c.what;
    }
}

// A reader skips a malformed sequence by its length and goes on with the
// next character; nothing is read past the end of the text.
TEST(Utf8, AReaderSkipsBrokenSequencesAndGoesOn) {
    // The literal is split before A because a hex escape would take it as another digit.
    const std::string text =
        "\xE2\x94"
        "A\xFF\xC3\xA9\xC3";
    std::u32string decoded;
    // Ends only if every returned length is at least 1.
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = readUtf8Character(text, i);
        decoded += c.wellFormed ? c.code : U'?';
        i += c.length;
    }
    // Lengths 2, 1, 1, 2, 1 use up the seven bytes.
    EXPECT_EQ(decoded, U"?A?\u00E9?");
}

}  // namespace
}  // namespace lomi::codec
