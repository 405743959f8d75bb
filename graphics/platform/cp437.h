// Code page 437, the character set of the emulated PC: the screen's glyphs,
// the program's texts and the typed keys are all bytes of it, while the
// sources, the host's terminal and the desktop's keyboard speak UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lomi::platform {

// The Unicode character of the glyph the screen shows for a byte. The control
// bytes have graphic glyphs too (0x01 is U+263A, 0x7F is U+2302); byte 0 is a
// blank cell and gives 0.
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte of a typed character: printable ASCII, the upper half, and a few
// look-alikes that keyboards and editors produce (the section and pilcrow
// signs, which sit among the control bytes; Greek beta for the sharp s...).
// -1 when the code page has no such character.
int cp437FromUnicode(char32_t character);

// The byte whose glyph shows a Unicode character, control bytes included;
// -1 when no glyph does.
int cp437ByteShowing(char32_t character);

// CP437 text as UTF-8. Control bytes (below 0x20 and 0x7F) pass unchanged,
// since in a text they are line ends and the like, not glyphs.
std::string cp437ToUtf8(std::string_view cp437);

// The glyph of a screen cell as UTF-8, byte 0 as a blank.
void appendGlyphAsUtf8(std::string& out, std::uint8_t byte);

struct Cp437Result {
    bool ok = false;
    std::string text;           // CP437 bytes when ok
    char32_t badCharacter = 0;  // the first character that has no CP437 form
    bool badUtf8 = false;       // the input is not well-formed UTF-8 (codec/utf8.h)
};

// Printable characters only: control characters, and the look-alikes that
// would become control bytes, are refused like any character outside the
// code page.
Cp437Result utf8ToCp437(std::string_view utf8);

}  // namespace lomi::platform
