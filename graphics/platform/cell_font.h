// The cell font of the screen: one 8-pixel-wide glyph per byte of code page
// 437, made at build time from GNU Unifont (data/cellfont).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lomi::platform::cellfont {

// Row bitmaps, bit 7 the leftmost pixel (generated source).
extern const std::array<std::array<std::uint8_t, 16>, 256> glyphs16;
// The Unicode character shown for each byte (0 for byte 0, which is blank).
extern const std::array<char32_t, 256> unicode;

// Glyph rows for cells of the given height (1 to 16). Shorter cells merge
// neighbouring rows of the 16-row glyph, so no horizontal stroke is lost.
const std::uint8_t* glyphRows(int cellHeight, int character);

// Code page 437 text as UTF-8; byte 0 becomes a blank.
void appendUtf8(std::string& out, unsigned char character);
// The code page 437 byte showing a Unicode character; -1 when none does.
int fromUnicode(char32_t character);

}  // namespace lomi::platform::cellfont
