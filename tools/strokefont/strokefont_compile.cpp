// Compiles the editable glyph source (data/strokefont/varno.strokes) into the
// binary stroke-font file read by the program.
//
// Source syntax, one item per line, "#" starts a comment:
//   glyph CODE          starts the glyph of character code CODE (32-126)
//   line x,y x,y ...    a polyline; each pair of consecutive points is a stroke
//   end                 closes the glyph
// Every code from 32 to 126 must be defined exactly once.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/stroke_font.h"

namespace {

using lomi::graphics::strokeFontFirstCode;
using lomi::graphics::strokeFontGlyphCount;
using lomi::graphics::strokeFontLastCode;
using lomi::graphics::strokeFontTableSize;

struct Stroke {
    int x1, y1, x2, y2;
};

// defined is kept apart from the strokes because a glyph without any, such as a space, is valid
// and must not count as missing.
struct Glyph {
    bool defined = false;
    std::vector<Stroke> strokes;
};

// Accepts text only if all of it is one decimal integer: "12a" leaves stop before the end, an
// out-of-range value sets error, and empty text or a leading '+' is refused too.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

struct Point {
    int x, y;
};

// Splits at the first comma, so "1,2,3" fails because "2,3" isn't a number. The limits are those
// of a signed byte, the form in which putSigned stores each coordinate.
std::optional<Point> parsePoint(const std::string& token) {
    const auto comma = token.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto x = parseInt(token.substr(0, comma));
    const auto y = parseInt(token.substr(comma + 1));
    if (!x || !y || *x < -128 || *x > 127 || *y < -128 || *y > 127) return std::nullopt;
    return Point{*x, *y};
}

// Returns false in every case, so that parse can report and leave in one statement.
bool fail(const char* source, int lineNumber, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", source, lineNumber, what.c_str());
    return false;
}

// Fills glyphs and stops at the first fault. The pointer open is set between a glyph line and its
// end line and null elsewhere, and each keyword checks it before acting. The array must come in
// with no glyph marked as defined.
bool parse(const char* sourceName, std::istream& in, std::array<Glyph, strokeFontGlyphCount>& glyphs) {
    std::string line;
    int lineNumber = 0;
    Glyph* open = nullptr;
    int openCode = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // A '#' cuts the line wherever it stands, so a comment may follow an item.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        if (keyword == "glyph") {
            if (open) return fail(sourceName, lineNumber, "glyph " + std::to_string(openCode) + " has no end");
            std::string codeText, extra;
            words >> codeText;
            const auto code = parseInt(codeText);
            // A bare "glyph" leaves codeText empty, which parseInt refuses; reading extra catches
            // anything after the code.
            if (!code || *code < strokeFontFirstCode || *code > strokeFontLastCode || (words >> extra))
                return fail(sourceName, lineNumber, "expected: glyph CODE (32 to 126)");
            open = &glyphs[*code - strokeFontFirstCode];
            openCode = *code;
            if (open->defined) return fail(sourceName, lineNumber, "glyph " + codeText + " defined twice");
            open->defined = true;
        } else if (keyword == "line") {
            if (!open) return fail(sourceName, lineNumber, "line outside a glyph");
            std::vector<Point> points;
            std::string token;
            while (words >> token) {
                const auto point = parsePoint(token);
                if (!point) return fail(sourceName, lineNumber, "bad point '" + token + "' (x,y from -128 to 127)");
                points.push_back(*point);
            }
            if (points.size() < 2) return fail(sourceName, lineNumber, "a line needs at least two points");
            for (std::size_t k = 1; k < points.size(); ++k)
                open->strokes.push_back({points[k - 1].x, points[k - 1].y, points[k].x, points[k].y});
            // The stroke count is written as one byte. Testing after each line item reports the
            // line that went over.
            if (open->strokes.size() > 255)
                return fail(sourceName, lineNumber, "glyph " + std::to_string(openCode) + " has more than 255 strokes");
        } else if (keyword == "end") {
            if (!open) return fail(sourceName, lineNumber, "end outside a glyph");
            open = nullptr;
        } else {
            return fail(sourceName, lineNumber, "unknown keyword '" + keyword + "'");
        }
    }
    if (open) return fail(sourceName, lineNumber, "glyph " + std::to_string(openCode) + " has no end");
    // Together with the "defined twice" test this ensures that each code has exactly one glyph, so
    // main can write every table entry.
    for (int k = 0; k < strokeFontGlyphCount; ++k)
        if (!glyphs[k].defined)
            return fail(sourceName, lineNumber, "glyph " + std::to_string(k + strokeFontFirstCode) + " is missing");
    return true;
}

// Keeps the low byte in two's complement: -1 is stored as 0xFF and -128 as 0x80.
void putSigned(std::vector<std::uint8_t>& out, int value) { out.push_back(static_cast<std::uint8_t>(value & 0xFF)); }

}  // namespace

// Returns 2 for a wrong command line and 1 for any later failure. The output is opened only after
// parsing and the size check succeed, so a faulty source leaves an existing font file untouched.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.strokes OUTPUT.fnt\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 1;
    }
    std::array<Glyph, strokeFontGlyphCount> glyphs;
    if (!parse(argv[1], in, glyphs)) return 1;

    // The offset table comes first and is filled in as the glyphs are appended; it needs two bytes
    // for each glyph.
    std::vector<std::uint8_t> image(strokeFontTableSize, 0);
    for (int k = 0; k < strokeFontGlyphCount; ++k) {
        // Taken before the glyph's bytes are added, so it is the position of its count byte from
        // the start of the file.
        const std::size_t offset = image.size();
        // Low byte first: offset 0x0123 is stored as 23 01. An offset over 65535 would wrap here,
        // but the size check after the loop rejects such an image before it is written.
        image[2 * k] = static_cast<std::uint8_t>(offset & 0xFF);
        image[2 * k + 1] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
        // A glyph takes 1 + 4 × strokes bytes, so one without strokes is a single zero byte.
        image.push_back(static_cast<std::uint8_t>(glyphs[k].strokes.size()));
        for (const Stroke& s : glyphs[k].strokes) {
            putSigned(image, s.x1);
            putSigned(image, s.y1);
            putSigned(image, s.x2);
            putSigned(image, s.y2);
        }
    }
    // Offsets are 16 bits wide, so the whole file must stay below 64 KiB.
    if (image.size() > 0xFFFF) {
        std::fprintf(stderr, "%s: the font needs %zu bytes, more than 16-bit offsets reach\n", argv[1], image.size());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffered bytes, so a write that fails only at that point is still seen
    // by the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
