// Vector text from the stroke font "\varno\varno.fnt".
//
// File layout (little-endian): for each character code 32 to 126 the 16-bit
// offset of its glyph record from the start of the file; a glyph record is one
// unsigned byte n, the number of strokes, then n strokes of four signed bytes
// x1, y1, x2, y2 in font units (origin on the baseline, y upward, 30 units
// per character).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lomi::graphics {

// Draws text with its first glyph's origin at pixel (x, y). size is the
// number of characters filling the width of the 640-pixel virtual screen;
// xs, ys the layout's scale factors; angle in degrees counter-clockwise;
// alignment 0 starts at (x, y), 1 centres on it.
// Returns 0 drawn, 1 font file missing or damaged, 2 no memory for the font.
[[nodiscard]] int drawStrokeText(std::string_view fontFile, std::string_view text, double x, double y, int colour,
                                 double size, float xs, float ys, double angle = 0, int alignment = 0);

inline constexpr std::string_view strokeFontFile = "\\varno\\varno.fnt";

// Draws text from strokeFontFile, upright and starting at (x, y), with the
// current layout's scale factors. Without a readable font nothing is drawn:
// the screens go on without their letters.
void drawLayoutStrokeText(std::string_view text, double x, double y, int colour, double size);

inline constexpr int strokeFontFirstCode = 32;
inline constexpr int strokeFontLastCode = 126;
inline constexpr int strokeFontGlyphCount = strokeFontLastCode - strokeFontFirstCode + 1;
inline constexpr std::size_t strokeFontTableSize = 2 * strokeFontGlyphCount;
inline constexpr int strokeFontAdvance = 30;  // font units per character
// Characters outside 32-126 are drawn with this glyph.
inline constexpr int strokeFontReplacementCode = '@';

// True when every glyph offset and every stroke count of the file image lies
// inside it, so that drawing from it never reads past its end.
bool strokeFontImageIsSound(std::span<const std::uint8_t> image);

// Forgets the loaded font, so that the next text loads the file again
// (tests, and a program that wants to reread a changed font).
void unloadStrokeFont();

}  // namespace lomi::graphics
