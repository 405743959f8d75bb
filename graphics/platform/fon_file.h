// Windows bitmap font files (".FON"): an NE executable whose resources of
// type FONT each hold one bitmap font (FNT, version 2 or 3), so that one file
// may carry several sizes of a typeface.
//
// Layout read and written here (all little-endian):
//   MZ header: "MZ" at 0, offset of the NE header at 0x3C (32 bits).
//   NE header: "NE" at 0, resource table offset at 0x24 (16 bits, from the
//     NE header). Resource table: alignment shift (16 bits), then type
//     records { type (16), count (16), reserved (32), count x { offset (16),
//     length (16), flags (16), id (16), reserved (32) } } up to a type 0;
//     offsets and lengths are in units of 1 << shift bytes. Type 0x8008 is
//     FONT, 0x8007 the font directory.
//   FNT: a header of 118 bytes (version 0x200) or 148 (0x300), then one glyph
//     entry per character from the first to the last, plus one: width (16)
//     and offset (16 bits in version 2, 32 in version 3) from the start of the
//     FNT. A glyph is ceil(width / 8) columns of 8 pixels, each column
//     pixel-height bytes from the top row down, the leftmost pixel in the
//     high bit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lomi::platform::fon {

// A glyph's bitmap is ceil(width / 8) columns of pixelHeight bytes at
// `offset` in its font's bitmap bytes.
struct Glyph {
    int width = 0;
    std::size_t offset = 0;
};

// Windows character sets a font may declare.
namespace charset {
constexpr int ansi = 0;   // Windows code page 1252
constexpr int oem = 255;  // the PC's own code page 437
}  // namespace charset

// Windows code page 1252, the ANSI set: the Unicode character of a byte (0
// for the five bytes without one), and the byte of a character (-1 when none).
char32_t cp1252ToUnicode(std::uint8_t byte);
int cp1252FromUnicode(char32_t character);

struct RasterFont {
    std::string face;
    std::string copyright;
    int version = 0x300;
    int points = 0;
    int verticalResolution = 96;
    int horizontalResolution = 96;
    int pixelHeight = 0;
    int ascent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    bool italic = false;
    int weight = 400;
    int charSet = charset::ansi;
    bool variablePitch = true;
    int family = 0x20;  // the high nibble of the pitch and family byte (0x20 is swiss)
    int averageWidth = 0;
    int maximumWidth = 0;
    int firstChar = 0x20;
    int lastChar = 0x20;
    int defaultChar = 0;        // relative to firstChar
    int breakChar = 0;          // relative to firstChar
    std::vector<Glyph> glyphs;  // one per character from firstChar to lastChar
    // The glyphs' bitmaps: a font read from a file keeps its FNT resource
    // here once, however many glyphs share its bytes. A font whose headers
    // alone were read has none yet (readFontBitmap reads it).
    std::vector<std::uint8_t> bitmap;
    // Where the FNT resource lies in the font's file (0 bytes for a font
    // made in memory).
    std::uint64_t resourceOffset = 0;
    std::size_t resourceSize = 0;

    // Whether the bitmap is there to draw from.
    bool bitmapRead() const { return bitmap.size() >= resourceSize; }

    // The glyph of a character of the font's character set; the default
    // character's glyph when the font has none.
    const Glyph& glyphOf(int character) const;
    // Whether the pixel of the glyph is inked; (x, y) lie inside the glyph.
    bool ink(const Glyph& glyph, int x, int y) const {
        return (bitmap[glyph.offset + static_cast<std::size_t>(x >> 3) * pixelHeight + y] & (0x80u >> (x & 7))) != 0;
    }
    // The glyph's columns.
    std::span<const std::uint8_t> glyphBytes(const Glyph& glyph) const;
    // Appends a glyph of the width with its columns (ceil(width / 8) columns
    // of pixelHeight bytes; missing bytes are blank).
    void addGlyph(int width, std::span<const std::uint8_t> columns);
};

// Where the bytes of a font file are read from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // The `length` bytes at `offset`, into `bytes`; false when they do not
    // all lie inside the source or cannot be read.
    virtual bool read(std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& bytes) = 0;
};

// Every font of a ".FON" file. False with a reason when the file is damaged
// (a count, offset, size or glyph entry pointing outside its bytes, an FNT
// that is not a version 2 or 3 raster font) or holds no font; the fonts of a
// damaged file are not kept.
[[nodiscard]] bool readFonFile(std::span<const std::uint8_t> file, std::vector<RasterFont>& fonts, std::string& error);

// The same, reading from the file only its headers, resource table, the
// fonts' headers, face names and glyph tables, and checking all of it as
// readFonFile does: the fonts come without their bitmaps.
[[nodiscard]] bool readFonHeaders(ByteSource& file, std::vector<RasterFont>& fonts, std::string& error);
// Reads the bitmap of a font that readFonHeaders read from the same file;
// false (and the font unchanged) when it cannot be read in full.
[[nodiscard]] bool readFontBitmap(ByteSource& file, RasterFont& font);

// A ".FON" file holding the fonts, under the module name given, each in its
// version (0x200 or 0x300); a version 2 font that would not fit in the 64 KiB
// its 16-bit glyph offsets reach is written as version 3.
std::vector<std::uint8_t> writeFonFile(const std::vector<RasterFont>& fonts, const std::string& moduleName);

}  // namespace lomi::platform::fon
