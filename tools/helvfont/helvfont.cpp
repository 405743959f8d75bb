// Writes the program's raster fonts of the typeface "Helv": the glyphs of an
// outline font (DejaVu Sans, see data/helvfont/NOTICE) rendered by FreeType
// at each pixel height asked, one bitmap font per height, all in one ".FON"
// file, for the Windows character set (code page 1252) 0x20 to 0xFF.
//
// usage: lomi-helvfont OUTLINE.ttf OUTPUT.fon MODULE HEIGHT...
//
// The pixel height of a font is the outline's ascent plus descent; its em
// (the height less the internal leading) is the size FreeType renders at.
// Glyphs are rendered in one bit per pixel with the outline's hinting, so
// the small sizes stay crisp; a glyph whose ink reaches outside its advance
// gets a cell wide enough to hold it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/platform/fon_file.h"
#include "graphics/platform/host_files.h"

namespace {

using lomi::platform::fon::RasterFont;

constexpr int firstChar = 0x20, lastChar = 0xFF;
constexpr const char* copyright = "Copyright (c) 2003 by Bitstream, Inc. DejaVu changes: PD";

bool renderFont(FT_Face face, int height, RasterFont& font) {
    const double ascender = face->ascender, descender = -static_cast<double>(face->descender);
    const double em = height * face->units_per_EM / (ascender + descender);
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return false;

    font = {};
    font.face = "Helv";
    font.copyright = copyright;
    font.version = 0x200;  // version 3 when it outgrows 64 KiB
    font.pixelHeight = height;
    font.ascent = static_cast<int>(std::lround(height * ascender / (ascender + descender)));
    font.internalLeading = std::max(0, height - static_cast<int>(std::lround(em)));
    font.points = static_cast<int>(std::lround(em * 72 / 96));
    font.charSet = lomi::platform::fon::charset::ansi;
    font.firstChar = firstChar;
    font.lastChar = lastChar;
    font.defaultChar = '?' - firstChar;
    font.breakChar = ' ' - firstChar;

    for (int code = firstChar; code <= lastChar; ++code) {
        const char32_t character = lomi::platform::fon::cp1252ToUnicode(static_cast<std::uint8_t>(code));
        const FT_UInt index = character ? FT_Get_Char_Index(face, character) : 0;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.width != 0) return false;
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const int left = std::min(0, slot->bitmap_left);
        const int right = std::max(advance, slot->bitmap_left + static_cast<int>(bitmap.width));
        const int width = right - left;
        std::vector<std::uint8_t> columns(static_cast<std::size_t>((width + 7) / 8) * height, 0);
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = font.ascent - slot->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= height) continue;
            const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                if (!(bits[column >> 3] & (0x80u >> (column & 7)))) continue;
                const int x = slot->bitmap_left - left + static_cast<int>(column);
                columns[static_cast<std::size_t>(x >> 3) * height + y] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
            }
        }
        font.maximumWidth = std::max(font.maximumWidth, width);
        if (code == 'x') font.averageWidth = width;
        font.addGlyph(width, columns);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUTLINE.ttf OUTPUT.fon MODULE HEIGHT...\n", argv[0]);
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot open the outline font %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<RasterFont> fonts;
    for (int i = 4; i < argc; ++i) {
        char* end = nullptr;
        const long height = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || height < 4 || height > 1000) {
            std::fprintf(stderr, "%s: bad pixel height %s\n", argv[0], argv[i]);
            return 2;
        }
        RasterFont font;
        if (!renderFont(face, static_cast<int>(height), font)) {
            std::fprintf(stderr, "%s: FreeType cannot render height %ld\n", argv[0], height);
            return 1;
        }
        fonts.push_back(std::move(font));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::vector<std::uint8_t> bytes = lomi::platform::fon::writeFonFile(fonts, argv[3]);
    if (!lomi::platform::writeFileReplacing(argv[2], bytes)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
