// Windows bitmap font files, the font registry's selection, text width and
// scaled drawing, and the raster-font face of the PC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/platform/fon_file.h"
#include "graphics/platform/pc.h"
#include "graphics/platform/raster_fonts.h"
#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

namespace fs = std::filesystem;
using fon::RasterFont;
using Bytes = std::vector<std::uint8_t>;

// The build sets this folder; a font file missing from it fails the first test with the name of
// the package to install.
const fs::path wineFonts = LOMI_WINE_FONTS;

Bytes slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spill(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A font of the face and pixel height for the characters 'A' to 'C' (and the
// default 'A'): glyph k is 2 + k pixels wide, inked in its left column only.
RasterFont makeFont(const std::string& face, int height, int internalLeading = 0, int version = 0x200) {
    RasterFont font;
    font.face = face;
    font.version = version;
    font.pixelHeight = height;
    font.ascent = height * 4 / 5;
    font.internalLeading = internalLeading;
    font.firstChar = 'A';
    font.lastChar = 'C';
    font.averageWidth = 3;
    font.maximumWidth = 4;
    // Up to 8 pixels fit a byte, so each of these glyphs takes one byte a row. 0x80 sets the
    // highest bit, the leftmost pixel, and the widths come out as 2, 3 and 4.
    for (int k = 0; k < 3; ++k) font.addGlyph(2 + k, Bytes(static_cast<std::size_t>(height), 0x80));
    return font;
}

Bytes readAll(const Bytes& file, std::vector<RasterFont>& fonts) {
    std::string error;
    EXPECT_TRUE(fon::readFonFile(file, fonts, error)) << error;
    return file;
}

// A file in memory that counts the bytes read from it.
struct CountingSource final : fon::ByteSource {
    explicit CountingSource(Bytes file) : bytes(std::move(file)) {}
    std::uint64_t size() const override { return bytes.size(); }
    bool read(std::uint64_t offset, std::size_t length, Bytes& piece) override {
        // The length is compared with what is left after offset, since offset + length could wrap
        // round. Of 100 bytes, 20 from offset 90 are refused because 20 > 10. A refused read
        // leaves piece and the count as they were.
        if (offset > bytes.size() || length > bytes.size() - offset) return false;
        piece.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
        bytesRead += length;
        return true;
    }
    Bytes bytes;
    std::size_t bytesRead = 0;
};

TEST(FonFile, ReadsWindowsFontFilesAsTheyDeclareThemselves) {
    // Faces, pixel heights and widths as the files' own headers and glyph
    // tables give them (read with a hex viewer).
    struct Case {
        const char* file;
        std::string face;
        std::vector<int> heights;
        std::vector<int> widthsOfW;  // of 'W', per font
    };
    const Case cases[] = {
        {"sserife.fon", "MS Sans Serif", {13, 16, 20}, {11, 13, 15}},
        {"coure.fon", "Courier", {13}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = slurp(wineFonts / c.file);
        ASSERT_FALSE(file.empty()) << "install the Debian package fonts-wine";
        std::vector<RasterFont> fonts;
        readAll(file, fonts);
        // Fatal, because the loop indexes the expected heights and widths by font.
        ASSERT_EQ(fonts.size(), c.heights.size());
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            EXPECT_EQ(fonts[i].face, c.face);
            EXPECT_EQ(fonts[i].version, 0x300);
            EXPECT_EQ(fonts[i].pixelHeight, c.heights[i]);
            EXPECT_EQ(fonts[i].firstChar, 32);
            EXPECT_EQ(fonts[i].lastChar, 255);
            EXPECT_EQ(fonts[i].glyphOf('W').width, c.widthsOfW[i]);
        }
    }
    std::vector<RasterFont> courier;
    readAll(slurp(wineFonts / "coure.fon"), courier);
    for (const fon::Glyph& glyph : courier[0].glyphs) EXPECT_EQ(glyph.width, 8) << "a fixed-pitch font";
    EXPECT_FALSE(courier[0].variablePitch);
}

TEST(FonFile, WrittenFontsReadBackInTheirVersion) {
    RasterFont big = makeFont("Big", 300);
    // 2000 pixels are 250 bytes a row, so 300 rows take 75000 bytes, over the 65536 that a 16-bit
    // offset can reach. lastChar has to follow the added glyph, as the characters from firstChar
    // to lastChar name the glyphs in order.
    big.addGlyph(2000, Bytes(static_cast<std::size_t>(250 * 300), 0x5A));  // over 64 KiB in all
    big.lastChar = 'D';
    // Gives row 7 of 'B' a byte of its own, so that rows lost or shifted in writing show up.
    big.bitmap[big.glyphs[1].offset + 7] = 0x40;
    const std::vector<RasterFont> written = {makeFont("Helv", 10), makeFont("Helv", 12, 2, 0x300), big};

    std::vector<RasterFont> read;
    readAll(fon::writeFonFile(written, "TEST"), read);
    ASSERT_EQ(read.size(), 3u);
    const int versions[] = {0x200, 0x300, 0x300};  // the big one does not fit version 2
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].version, versions[i]);
        EXPECT_EQ(read[i].face, written[i].face);
        EXPECT_EQ(read[i].pixelHeight, written[i].pixelHeight);
        EXPECT_EQ(read[i].internalLeading, written[i].internalLeading);
        ASSERT_EQ(read[i].glyphs.size(), written[i].glyphs.size());
        for (std::size_t g = 0; g < read[i].glyphs.size(); ++g) {
            EXPECT_EQ(read[i].glyphs[g].width, written[i].glyphs[g].width);
            const auto readBytes = read[i].glyphBytes(read[i].glyphs[g]);
            const auto writtenBytes = written[i].glyphBytes(written[i].glyphs[g]);
            EXPECT_TRUE(std::equal(readBytes.begin(), readBytes.end(), writtenBytes.begin(), writtenBytes.end()))
                << written[i].face << " glyph " << g;
        }
    }
}

// Offsets into a file written by writeFonFile with one font: the resource
// table follows the NE header at 0x80; its second entry is the font's.
constexpr std::size_t resourceShift = 0x80, fontEntry = 0x80 + 2 + 8 + 12 + 8;

// Low byte first, as the file has its numbers: 0x1234 is stored as 34 12. The bytes have to exist
// already, as neither helper makes the file longer.
void put16(Bytes& b, std::size_t at, unsigned v) { b[at] = v & 0xFF, b[at + 1] = v >> 8 & 0xFF; }
void put32(Bytes& b, std::size_t at, unsigned v) { put16(b, at, v & 0xFFFF), put16(b, at + 2, v >> 16); }
// The entry lies at 0x80 + 2 + 8 + 12 + 8 = 0x9E, past the shift, the first type's header and
// single entry and the second type's header. It holds the font's position in units of 1 << shift:
// with shift 4, an entry of 0x20 means byte 0x200.
std::size_t fontStart(const Bytes& b) {
    return static_cast<std::size_t>(b[fontEntry] | b[fontEntry + 1] << 8) << b[resourceShift];
}

TEST(FonFile, DamagedFilesAreRefusedWithoutReadingOutsideThem) {
    const Bytes good = fon::writeFonFile({makeFont("Helv", 10)}, "TEST");
    std::vector<RasterFont> check;
    readAll(good, check);
    ASSERT_EQ(fontStart(good) % 16, 0u);
    const std::size_t fnt = fontStart(good);

    // A case changes a copy of the good file. fnt is where the font begins in it, and offsets such
    // as f + 118, the version 2 glyph table with its 4-byte entries of width and offset, count
    // from there: f + 118 + 2 is the first glyph's offset and f + 118 + 4 * 2 the third one's
    // width.
    struct Case {
        const char* what;
        void (*damage)(Bytes&, std::size_t fnt);
    };
    const Case cases[] = {
        {"cut to its headers", [](Bytes& b, std::size_t) { b.erase(b.begin() + 0x90, b.end()); }},
        {"cut inside the glyphs", [](Bytes& b, std::size_t) { b.erase(b.end() - 20, b.end()); }},
        {"cut to nothing", [](Bytes& b, std::size_t) { b.clear(); }},
        {"NE header beyond the end", [](Bytes& b, std::size_t) { put32(b, 0x3C, 0xFFFFFFF0u); }},
        {"resource table beyond the end", [](Bytes& b, std::size_t) { put16(b, 0x40 + 0x24, 0xFFF0); }},
        {"resource offset beyond the end", [](Bytes& b, std::size_t) { put16(b, fontEntry, 0xFFFF); }},
        {"resource longer than the file", [](Bytes& b, std::size_t) { put16(b, fontEntry + 2, 0x8000); }},
        {"resource count beyond the table", [](Bytes& b, std::size_t) { put16(b, fontEntry - 6, 0xFFFF); }},
        {"huge alignment shift", [](Bytes& b, std::size_t) { put16(b, resourceShift, 60); }},
        {"font size beyond the resource", [](Bytes& b, std::size_t f) { put32(b, f + 2, 0x10000); }},
        {"face name beyond the font", [](Bytes& b, std::size_t f) { put32(b, f + 105, 0xFFFF); }},
        {"glyph past the bitmap", [](Bytes& b, std::size_t f) { put16(b, f + 118 + 2, 0xFFF0); }},
        {"glyph wider than the bitmap", [](Bytes& b, std::size_t f) { put16(b, f + 118 + 4 * 2, 0x7FFF); }},
        {"glyph table beyond the font", [](Bytes& b, std::size_t f) { b[f + 96] = 0xFF; }},
        {"height 0", [](Bytes& b, std::size_t f) { put16(b, f + 88, 0); }},
        {"a vector font", [](Bytes& b, std::size_t f) { put16(b, f + 66, 1); }},
        {"version 1", [](Bytes& b, std::size_t f) { put16(b, f, 0x100); }},
        {"first character after the last", [](Bytes& b, std::size_t f) { b[f + 95] = 'Z'; }},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        c.damage(file, fnt);
        // A font already in the list shows whether a refusal clears it or leaves half-read fonts
        // behind.
        std::vector<RasterFont> fonts = {makeFont("Kept", 8)};
        std::string error;
        EXPECT_FALSE(fon::readFonFile(file, fonts, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(fonts.size(), 1u) << c.what << ": the fonts given are left alone";
        // Registering reads the headers alone and refuses the same files.
        CountingSource source(file);
        std::string headerError;
        EXPECT_FALSE(fon::readFonHeaders(source, fonts, headerError)) << c.what;
        // Both readers have to give the same message, so a file is refused for the same reason
        // whichever reads it first.
        EXPECT_EQ(headerError, error) << c.what;
        EXPECT_EQ(fonts.size(), 1u) << c.what;
    }
}

TEST(FonFile, HeadersAloneGiveTheFontsWithoutTheirBitmaps) {
    // Two large fonts: their bitmaps are nearly all of the file.
    RasterFont big = makeFont("Big", 200, 0, 0x300), other = makeFont("Other", 150, 0, 0x300);
    // 400 pixels are 50 bytes a row: 50 * 200 = 10000 bytes here and 50 * 150 = 7500 for the other
    // font.
    big.addGlyph(400, Bytes(50 * 200, 0x81));
    other.addGlyph(400, Bytes(50 * 150, 0x42));
    big.lastChar = other.lastChar = 'D';
    const Bytes file = fon::writeFonFile({big, other}, "TEST");
    std::vector<RasterFont> whole, headers;
    readAll(file, whole);

    CountingSource source(file);
    std::string error;
    ASSERT_TRUE(fon::readFonHeaders(source, headers, error)) << error;
    EXPECT_LT(source.bytesRead * 10, file.size()) << "registering reads a small part of the file";
    ASSERT_EQ(headers.size(), whole.size());
    for (std::size_t i = 0; i < headers.size(); ++i) {
        SCOPED_TRACE(whole[i].face);
        EXPECT_EQ(headers[i].face, whole[i].face);
        EXPECT_EQ(headers[i].pixelHeight, whole[i].pixelHeight);
        ASSERT_EQ(headers[i].glyphs.size(), whole[i].glyphs.size());
        for (std::size_t g = 0; g < headers[i].glyphs.size(); ++g)
            EXPECT_EQ(headers[i].glyphs[g].width, whole[i].glyphs[g].width);
        // So far only the widths are known; the bitmap comes from the same source in a second step
        // and has to equal the one read with the whole file.
        EXPECT_FALSE(headers[i].bitmapRead());
        ASSERT_TRUE(fon::readFontBitmap(source, headers[i]));
        EXPECT_EQ(headers[i].bitmap, whole[i].bitmap);
    }

    // A file cut after its headers were read gives no bitmap, and the font stays without one.
    CountingSource cut(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2)));
    // The copy is cleared so that it is again as readFonHeaders leaves it. The second font's
    // bitmap lies in the lost half of the file.
    RasterFont last = headers.back();
    last.bitmap.clear();
    EXPECT_FALSE(fon::readFontBitmap(cut, last));
    EXPECT_FALSE(last.bitmapRead());
}

TEST(FonFile, GlyphsSharingTheirBytesAreKeptOnce) {
    // A file may point every glyph at the same bytes: here 191 glyphs at one
    // bitmap of 50 kB. Reading keeps the font's bytes once, not once a glyph.
    RasterFont font = makeFont("Helv", 200, 0, 0x300);
    // From 'A' to 0xFF are 255 - 65 + 1 = 191 characters, and the loop below adds glyphs until
    // there are as many.
    font.lastChar = 0xFF;
    font.glyphs.clear(), font.bitmap.clear();
    font.addGlyph(2000, Bytes(250 * 200, 0x80));
    while (font.glyphs.size() < 0xFF - 'A' + 1) font.addGlyph(8, Bytes(200, 0));
    Bytes file = fon::writeFonFile({font}, "TEST");
    // In version 3 the glyph table starts 148 bytes into the font and its entries take 6 bytes, 2
    // of width and 4 of offset. The loop gives each glyph the first one's width and offset.
    const std::size_t fnt = fontStart(file), table = fnt + 148;
    for (std::size_t i = 1; i < font.glyphs.size(); ++i) {
        put16(file, table + 6 * i, 2000);
        for (std::size_t b = 2; b < 6; ++b) file[table + 6 * i + b] = file[table + b];
    }
    std::vector<RasterFont> fonts;
    readAll(file, fonts);
    ASSERT_EQ(fonts.size(), 1u);
    // Kept once a glyph, the bytes would come to 191 * 50000 = 9550000, far more than the file.
    EXPECT_LE(fonts[0].bitmap.size(), file.size());
    // The glyph was written as blank, so ink in its last row proves it now uses the first glyph's
    // bytes.
    EXPECT_TRUE(fonts[0].ink(fonts[0].glyphOf(0xF0), 0, 199));
}

TEST(FontRequest, OptionTexts) {
    struct Case {
        const char* text;
        bool ok;
        FontRequest expected;
    };
    // Letters work in either case and blanks may stand between the parts. A text is refused for a
    // missing quote, a missing, zero or too large number, the contradictory fp or an unknown
    // letter; expected is not looked at then.
    const Case cases[] = {
        {"t'helv'h30w24b", true, {.face = "helv", .height = 30, .width = 24, .bestFit = true}},
        {"T'Helv' H21 W24 B", true, {.face = "Helv", .height = 21, .width = 24, .bestFit = true}},
        {"t'helv'h181w120b", true, {.face = "helv", .height = 181, .width = 120, .bestFit = true}},
        {"t'helv'h 8w 9b", true, {.face = "helv", .height = 8, .width = 9, .bestFit = true}},
        {"n2", true, {.face = "", .number = 2}},
        {"fr", true, {.face = "", .fixedOnly = true}},
        {"", true, {}},
        {"t'helv", false, {}},
        {"thelv'", false, {}},
        {"h", false, {}},
        {"h0", false, {}},
        {"w99999", false, {}},
        {"n0", false, {}},
        {"fp", false, {}},
        {"x", false, {}},
    };
    for (const Case& c : cases) {
        FontRequest request;
        ASSERT_EQ(parseFontRequest(c.text, request), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(request.face, c.expected.face) << c.text;
        EXPECT_EQ(request.height, c.expected.height) << c.text;
        EXPECT_EQ(request.width, c.expected.width) << c.text;
        EXPECT_EQ(request.bestFit, c.expected.bestFit) << c.text;
        EXPECT_EQ(request.fixedOnly, c.expected.fixedOnly) << c.text;
        EXPECT_EQ(request.number, c.expected.number) << c.text;
    }
}

class Registry : public testing::Test {
protected:
    void SetUp() override {
        // Helv gets internal leadings of 2, 4 and 6. The order of adding gives the numbers 1 to 4
        // that the option n uses, with Other as the last.
        for (int height : {10, 20, 30}) fonts.add(makeFont("Helv", height, height / 5));
        fonts.add(makeFont("Other", 24));
    }
    RasterFonts fonts;
};

TEST_F(Registry, BestFitTakesTheNearestHeightOfTheTypeface) {
    struct Case {
        const char* options;
        int fontHeight;  // 0: refused
        int drawnHeight;
    };
    const Case cases[] = {
        {"t'helv'h24b", 20, 24},  // Other's 24 is not of the face
        {"t'HELV'h26b", 30, 26},
        {"t'helv'h25b", 20, 25},  // a tie goes to the first registered
        {"t'helv'h181b", 30, 181},
        {"t'helv'h20", 20, 20},    // exact without best fit
        {"t'helv'h24", 0, 0},      // ... and nothing else
        {"t'courier'h20b", 0, 0},  // no such face
        {"h24", 24, 24},           // any face
        {"n4", 24, 24},
        {"n5", 0, 0},
        {"f", 0, 0},  // all proportional
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, selected at height 10 first, so that a failed selection has
        // an earlier one to keep.
        RasterFonts copy = fonts;
        ASSERT_TRUE(copy.select("t'helv'h10"));
        EXPECT_EQ(copy.select(c.options), c.fontHeight != 0) << c.options;
        if (c.fontHeight == 0) {
            EXPECT_EQ(copy.selected()->pixelHeight, 10) << c.options << ": a failed selection keeps the last";
            continue;
        }
        EXPECT_EQ(copy.selected()->pixelHeight, c.fontHeight) << c.options;
        // The chosen font and the height drawn are separate: h24b takes the font of height 20, 4
        // away against 6 for 30, and scales it to 24.
        EXPECT_EQ(copy.selectedHeight(), c.drawnHeight) << c.options;
    }
}

TEST_F(Registry, TextWidthScalesEachGlyphToTheWidthAsked) {
    EXPECT_EQ(fonts.textWidth("ABC"), 0) << "nothing selected";
    ASSERT_TRUE(fonts.select("t'helv'h20"));
    EXPECT_EQ(fonts.textWidth("ABC"), 2 + 3 + 4);
    // Z and 0x85 lie outside A to C, so both count as the default A, 2 pixels wide.
    EXPECT_EQ(fonts.textWidth("AZ\x85"), 2 + 2 + 2) << "characters the font lacks take the default's width";
    EXPECT_EQ(fonts.textWidth(""), 0);
    // Height 20 with internal leading 4 has an em of 16: width 32 doubles it.
    ASSERT_TRUE(fonts.select("t'helv'h20w32b"));
    EXPECT_EQ(fonts.textWidth("ABC"), 4 + 6 + 8);
    // Without a width the glyphs follow the height's scale.
    ASSERT_TRUE(fonts.select("t'helv'h60b"));
    EXPECT_EQ(fonts.textWidth("ABC"), 4 + 6 + 8);
}

TEST_F(Registry, DrawsScaledGlyphsFromTheTopLeftCorner) {
    ASSERT_TRUE(fonts.select("t'helv'h20w32b"));  // twice as wide as the font of height 20
    raster::Surface surface{30, 25, Bytes(30 * 25, 0)};
    EXPECT_EQ(fonts.draw(surface, 3, 2, "AB", 7), 4 + 6);
    // Each glyph is inked in its first source column: two drawn columns.
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 30; ++x) {
            // A starts at x 3 and is 4 wide, so B starts at 7; each has two inked columns. The
            // rows run from 2 to 2 + 20 - 1 = 21.
            const bool inked = y >= 2 && y < 22 && (x == 3 || x == 4 || x == 7 || x == 8);
            EXPECT_EQ(surface.at(x, y), inked ? 7 : 0) << x << "," << y;
        }
    }
    // Text running off every edge is clipped, not written outside.
    EXPECT_EQ(fonts.draw(surface, -5, -10, "CCCCCCCCCC", 3), 80);
    EXPECT_EQ(fonts.draw(surface, 25, 20, "C", 3), 8);
}

TEST_F(Registry, TextAtTheEndsOfIntDrawsNothingAndStaysDefined) {
    ASSERT_TRUE(fonts.select("t'helv'h20w32b"));
    raster::Surface surface{30, 25, Bytes(30 * 25, 0)};
    // From INT_MAX - 3 the text's 18 columns would pass the end of int, and overflow of a signed
    // int is undefined. The same holds for its 20 rows, so positions must be bounded or worked out
    // in a wider type.
    const struct {
        int x, y;
    } pens[] = {
        {INT_MAX, INT_MAX}, {INT_MAX - 3, 0}, {0, INT_MAX - 3}, {INT_MIN, INT_MIN}, {INT_MIN, 5}, {5, INT_MIN + 1},
    };
    for (const auto& pen : pens) {
        EXPECT_EQ(fonts.draw(surface, pen.x, pen.y, "ABC", 7), 4 + 6 + 8) << pen.x << "," << pen.y;
        EXPECT_EQ(std::count(surface.pixels.begin(), surface.pixels.end(), 0), 30 * 25) << pen.x << "," << pen.y;
    }
}

TEST(FontCharacters, CodePage437MapsToTheFontsCharacterSet) {
    RasterFont ansi = makeFont("A", 8), oem = makeFont("O", 8);
    // A font with this character set already has code page 437's order, so codes go through
    // unchanged; for the other font they are translated first.
    oem.charSet = fon::charset::oem;
    EXPECT_EQ(fontCharacter(ansi, 'x'), 'x');
    EXPECT_EQ(fontCharacter(ansi, 0x85), 0xE0);  // a grave
    EXPECT_EQ(fontCharacter(ansi, 0x9C), 0xA3);  // pound sign
    EXPECT_EQ(fontCharacter(ansi, 0xE0), -1);    // alpha: not in code page 1252
    EXPECT_EQ(fontCharacter(oem, 0x85), 0x85);
}

// The PC's face: the fonts of the current directory and of the drive's font folder.
class PcFonts : public testing::Test {
protected:
    // The current directory belongs to the whole process, so it is saved here and TearDown puts it
    // back for later tests and before the scratch directory goes.
    void SetUp() override {
        fs::create_directories(drive / "VARNO" / "Fonts");
        fs::create_directories(here);
        previous = fs::current_path();
        fs::current_path(here);
    }
    void TearDown() override { fs::current_path(previous); }

    std::unique_ptr<Pc> headless() {
        auto pc = makeHeadlessPc({.keyScript = "", .adapter = "vga", .driveRoot = drive});
        EXPECT_GT(pc->setVideoMode(mode::vga16), 0);
        return pc;
    }

    // scratch comes first because drive and here are built from it, and members are initialised in
    // the order declared.
    const test_support::TestDirectory scratch;
    const fs::path drive = scratch / "drive";
    const fs::path here = scratch / "work";
    fs::path previous;
};

TEST_F(PcFonts, RegistersTheCurrentDirectoryAndTheDeliveredFolder) {
    EXPECT_LT(headless()->registerFonts(), 0) << "no font anywhere";

    spill(here / "ONE.FON", fon::writeFonFile({makeFont("Helv", 10)}, "ONE"));
    // The content is a good font file, so its extension alone keeps it out.
    spill(here / "notes.txt", fon::writeFonFile({makeFont("Helv", 11)}, "TXT"));
    Bytes damaged = fon::writeFonFile({makeFont("Helv", 12)}, "BAD");
    damaged.resize(damaged.size() / 2);
    spill(here / "bad.fon", damaged);
    EXPECT_EQ(headless()->registerFonts(), 1) << "the damaged file and the text file count for nothing";

    spill(drive / "VARNO" / "Fonts" / "two.Fon",
          fon::writeFonFile({makeFont("Helv", 20), makeFont("Helv", 30)}, "TWO"));
    auto pc = headless();
    // One font from the current directory and two from the drive's folder, whose file is found
    // although its extension is spelled .Fon.
    EXPECT_EQ(pc->registerFonts(), 3);
    EXPECT_EQ(pc->registerFonts(), 3) << "registering again starts afresh";

    // Now both places are the same folder. Without recognising that, the two fonts of two.Fon
    // would count as 4; ONE.FON is no longer in reach.
    fs::current_path(drive / "VARNO" / "Fonts");
    EXPECT_EQ(pc->registerFonts(), 2) << "the font folder as current directory counts once";
    pc->unregisterFonts();
    EXPECT_LT(pc->selectFont("t'helv'h10b"), 0);
}

TEST_F(PcFonts, AFontFileCutAfterRegisteringCountsAsDamaged) {
    spill(here / "a.fon", fon::writeFonFile({makeFont("Helv", 10)}, "A"));
    spill(here / "b.fon", fon::writeFonFile({makeFont("Helv", 14)}, "B"));
    auto pc = headless();
    ASSERT_EQ(pc->registerFonts(), 2);
    // Registering read the headers alone, so the damage is found only when the bitmap is needed at
    // selection.
    fs::resize_file(here / "a.fon", fs::file_size(here / "a.fon") / 2);
    // The nearest font cannot be read now: the next one is taken, as if a.fon
    // had been refused, and draws.
    ASSERT_EQ(pc->selectFont("t'helv'h10w10b"), 0);
    pc->setColour(9);
    pc->moveTo(10, 10);
    pc->outFontText("A");
    EXPECT_EQ(pc->pixel(10, 10), 9);
    EXPECT_LT(pc->selectFont("t'helv'h10"), 0) << "the exact height is a.fon's only";

    // The bitmap of b.fon was read by the selection above and is kept, so the file may go.
    fs::remove(here / "b.fon");
    ASSERT_EQ(pc->selectFont("t'helv'h14w10b"), 0) << "a font read once stays read";
    // Only 2 more columns exist before INT_MAX, fewer than the text is wide. The second call has
    // to start from the stopped pen without overflow.
    pc->moveTo(INT_MAX - 2, 10);
    pc->outFontText("AB");  // the pen stops at the end of int
    pc->outFontText("AB");
    EXPECT_LT(pc->registerFonts(), 0) << "registering again refuses the cut file at once";
}

TEST_F(PcFonts, DrawsInTheDrawingColourAndMovesThePosition) {
    spill(here / "one.fon", fon::writeFonFile({makeFont("Helv", 10)}, "ONE"));
    auto pc = headless();
    ASSERT_EQ(pc->registerFonts(), 1);
    EXPECT_EQ(pc->fontTextWidth("AB"), 0) << "nothing selected yet";
    ASSERT_EQ(pc->selectFont("t'helv'h10w10b"), 0);
    // The unknown letter q refuses the whole request, and the next line shows the earlier
    // selection still in force.
    EXPECT_LT(pc->selectFont("t'helv'h10w10bq"), 0);
    // Height 10 without internal leading has an em of 10, so w10 keeps the widths: 2 + 3 = 5.
    EXPECT_EQ(pc->fontTextWidth("AB"), 5);
    pc->setColour(12);
    pc->moveTo(100, 50);
    pc->outFontText("AB");
    EXPECT_EQ(pc->pixel(100, 50), 12);
    // The position is the text's top left corner, and its 10 rows are 50 to 59. Column 101 stays
    // blank as A is inked only in its left column, and B starts at 102.
    EXPECT_EQ(pc->pixel(100, 59), 12);
    EXPECT_EQ(pc->pixel(100, 60), 0);
    EXPECT_EQ(pc->pixel(101, 50), 0);
    EXPECT_EQ(pc->pixel(102, 50), 12);
    pc->outFontText("A");
    EXPECT_EQ(pc->pixel(105, 50), 12) << "the second text goes on where the first ended";
}

}  // namespace
}  // namespace lomi::platform
