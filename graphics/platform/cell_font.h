// The cell font of the screen: one 8-pixel-wide glyph per byte of code page
// 437, made at build time from GNU Unifont (data/cellfont).
#pragma once

#include <array>
#include <cstdint>

namespace lomi::platform::cellfont {

// Row bitmaps, bit 7 the leftmost pixel (generated source).
extern const std::array<std::array<std::uint8_t, 16>, 256> glyphs16;

// Glyph rows for cells of the given height (1 to 16). Shorter cells merge
// neighbouring rows of the 16-row glyph, so no horizontal stroke is lost.
const std::uint8_t* glyphRows(int cellHeight, int character);

}  // namespace lomi::platform::cellfont
