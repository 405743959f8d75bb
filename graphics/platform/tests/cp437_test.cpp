#include <gtest/gtest.h>

#include <string>

#include "graphics/platform/cp437.h"

namespace lomi::platform {
namespace {

TEST(Cp437, EveryGlyphIsTheGlyphOfOneByteOnly) {
    EXPECT_EQ(cp437ToUnicode(0x00), U'\0');
    EXPECT_EQ(cp437ToUnicode(0x01), U'\u263A');
    EXPECT_EQ(cp437ToUnicode(0x7F), U'\u2302');
    EXPECT_EQ(cp437ToUnicode(0xE0), U'\u03B1');
    EXPECT_EQ(cp437ToUnicode(0xEA), U'\u03A9');
    EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
    // Byte 0 is left out because its character U+0000 counts as shown by no byte, which the end of
    // this test checks.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(cp437ByteShowing(glyph), byte) << byte;
        // Not every glyph of a control byte can be typed: 0x01 shows U+263A, for which
        // cp437FromUnicode gives -1, so only the printing bytes must come back through it.
        if (byte >= 0x20 && byte != 0x7F) {
            EXPECT_EQ(cp437FromUnicode(glyph), byte) << byte;
        }
    }
    EXPECT_EQ(cp437ByteShowing(U'\0'), -1);
}

TEST(Cp437, TypedCharactersIncludeTheLookAlikes) {
    struct Case {
        char32_t typed;
        int typedByte;  // cp437FromUnicode
        int shownBy;    // cp437ByteShowing
    };
    const Case cases[] = {
        {U'\u00A7', 0x15, 0x15},                                        // section sign, a control byte's glyph
        {U'\u00B6', 0x14, 0x14},                                        // pilcrow sign
        {U'\u03B2', 0xE1, -1},                                          // beta for sharp s
        {U'\u03BC', 0xE6, -1},                                          // mu for micro sign
        {U'\u2126', 0xEA, -1},                                          // ohm sign for capital omega
        {U'\u2208', 0xEE, -1},                                          // element-of for epsilon
        {U'\u263A', -1, 0x01},                                          // glyphs that no key types
        {U'\u2302', -1, 0x7F},   {U'\n', -1, -1}, {U'\u20AC', -1, -1},  // euro sign, not in the code page
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437FromUnicode(c.typed), c.typedByte) << static_cast<long>(c.typed);
        EXPECT_EQ(cp437ByteShowing(c.typed), c.shownBy) << static_cast<long>(c.typed);
    }
}

// Overlong forms, surrogates and code points past U+10FFFF are malformed
// like a cut sequence: an overlong slash is no slash in a name.
TEST(Cp437, RefusesBrokenUtf8AndMapsTheUpperHalfBothWays) {
    for (const char* broken : {"\xC3", "\xE2\x94", "\x80", "ok\xFF", "a\xC0\xAF", "\xE0\x80\xAF", "\xC1\x81",
                               "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF"})
        EXPECT_TRUE(utf8ToCp437(broken).badUtf8) << broken;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string original(1, static_cast<char>(byte));
        const Cp437Result r = utf8ToCp437(cp437ToUtf8(original));
        ASSERT_TRUE(r.ok) << byte;
        EXPECT_EQ(r.text, original);
    }
    EXPECT_EQ(cp437ToUtf8("men\x97"), "men\xC3\xB9");
}

TEST(Cp437, TextsRefuseControlCharactersAndNameTheFirstBadOne) {
    struct Case {
        const char* utf8;
        char32_t bad;
    };
    const Case cases[] = {
        {"a\u00A7b\u20AC", U'\u00A7'},  // would become control byte 0x15
        {"line\n", U'\n'},
        {"\x7F", U'\x7F'},
        {"1 \u20AC", U'\u20AC'},
    };
    for (const Case& c : cases) {
        const Cp437Result r = utf8ToCp437(c.utf8);
        EXPECT_FALSE(r.ok) << c.utf8;
        EXPECT_FALSE(r.badUtf8) << c.utf8;
        EXPECT_EQ(r.badCharacter, c.bad) << c.utf8;
    }
    // Beta and sharp s both become 0xE1, so converting a text back need not give the characters it
    // was made from.
    const Cp437Result greek = utf8ToCp437("\u03B2=\u00DF \u03BCm");
    ASSERT_TRUE(greek.ok);
    EXPECT_EQ(greek.text, "\xE1=\xE1 \xE6m");
}

TEST(Cp437, TextKeepsControlBytesWhileTheScreenShowsTheirGlyphs) {
    EXPECT_EQ(cp437ToUtf8("a\r\n\x01\x7F"), "a\r\n\x01\x7F");
    std::string screen;
    // Byte 0x00 appears as a space on the screen, not as U+0000.
    for (std::uint8_t byte : {0x00, 0x01, 0x41, 0x7F, 0xC4}) appendGlyphAsUtf8(screen, byte);
    EXPECT_EQ(screen,
              " \u263A"
              "A\u2302\u2500");
}

}  // namespace
}  // namespace lomi::platform
