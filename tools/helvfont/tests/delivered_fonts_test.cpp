// The delivered Helv fonts read by FreeType's own Windows font driver, an
// independent reader of the format: every font of every file, its height,
// glyph widths and pixels as our reader sees them, and the sizes the title
// screen depends on.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "graphics/platform/fon_file.h"

namespace {

namespace fs = std::filesystem;
using lomi::platform::fon::RasterFont;

const fs::path fontFolder = fs::path(LOMI_DRIVE_DIR) / "fonts";

std::vector<RasterFont> readOurs(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<RasterFont> fonts;
    std::string error;
    EXPECT_TRUE(lomi::platform::fon::readFonFile(bytes, fonts, error)) << file << ": " << error;
    return fonts;
}

class FreeType : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library), 0); }
    void TearDown() override { FT_Done_FreeType(library); }
    FT_Library library = nullptr;
};

TEST_F(FreeType, ReadsEveryDeliveredFontAsWeDo) {
    std::set<int> heights;
    for (const char* name : {"helv1.fon", "helv2.fon", "helv3.fon", "helv4.fon"}) {
        SCOPED_TRACE(name);
        const fs::path file = fontFolder / name;
        const std::vector<RasterFont> ours = readOurs(file);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, file.c_str(), -1, &face), 0);
        const long faces = face->num_faces;
        FT_Done_Face(face);
        ASSERT_EQ(faces, static_cast<long>(ours.size()));
        for (long i = 0; i < faces; ++i) {
            const RasterFont& font = ours[static_cast<std::size_t>(i)];
            ASSERT_EQ(FT_New_Face(library, file.c_str(), i, &face), 0);
            EXPECT_STREQ(face->family_name, "Helv");
            ASSERT_EQ(face->num_fixed_sizes, 1);
            EXPECT_EQ(face->available_sizes[0].height, font.pixelHeight);
            heights.insert(font.pixelHeight);
            ASSERT_EQ(FT_Select_Size(face, 0), 0);
            // FreeType numbers the glyphs from 1 at the first character.
            for (int code = font.firstChar; code <= font.lastChar; ++code) {
                ASSERT_EQ(FT_Load_Glyph(face, static_cast<FT_UInt>(code - font.firstChar + 1), FT_LOAD_RENDER), 0);
                const auto& glyph = font.glyphOf(code);
                ASSERT_EQ(face->glyph->advance.x >> 6, glyph.width) << "character " << code;
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                ASSERT_EQ(static_cast<int>(bitmap.rows), font.pixelHeight);
                for (int y = 0; y < font.pixelHeight; ++y)
                    for (int x = 0; x < glyph.width; ++x) {
                        const bool theirs = bitmap.buffer[y * bitmap.pitch + x / 8] & (0x80 >> (x % 8));
                        ASSERT_EQ(theirs, font.ink(glyph, x, y)) << "character " << code << " at " << x << "," << y;
                    }
            }
            FT_Done_Face(face);
        }
    }
    // Every height up to 40, then steps small enough that the title's
    // letters (181 on 640 x 480, 129 on 640 x 350) are scaled by at most 3 %.
    for (int h = 8; h <= 40; ++h) EXPECT_EQ(heights.count(h), 1u) << h;
    for (int wanted : {181, 129, 69}) {
        int nearest = *heights.begin();
        for (int h : heights)
            if (std::abs(h - wanted) < std::abs(nearest - wanted)) nearest = h;
        EXPECT_LE(std::abs(nearest - wanted), 0.03 * wanted) << wanted;
    }
}

}  // namespace
