// Code page 437, the character set of every text the program shows, and
// UTF-8, the character set of the sources and of the host's terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lomi::shell {

struct Cp437Result {
    bool ok = false;
    std::string text;           // CP437 bytes when ok
    char32_t badCharacter = 0;  // the first character that has no CP437 form
    bool badUtf8 = false;       // the input is not well-formed UTF-8
};

// Printable characters only: control characters (below 0x20 and 0x7F) are
// refused like any character outside the code page.
Cp437Result utf8ToCp437(std::string_view utf8);

// The Unicode character shown for a CP437 byte (0x20 to 0xFF).
char32_t cp437ToUnicode(std::uint8_t byte);

// CP437 text as UTF-8; bytes below 0x20 pass through unchanged.
std::string cp437ToUtf8(std::string_view cp437);

}  // namespace lomi::shell
