#include "graphics/platform/raster_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "graphics/platform/cp437.h"

namespace lomi::platform {

namespace fs = std::filesystem;

namespace {

// Heights and widths beyond this are refused: nothing on a screen of the PC
// needs more, and it keeps the scaled drawing's loops small.
constexpr int largestSize = 4096;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool endsWithFon(const std::string& name) {
    return name.size() > 4 && sameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".fon");
}

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const fs::path& file, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A decimal number of 1 to 9 digits at text[i]; false when there is none.
bool number(std::string_view text, std::size_t& i, int& value) {
    const std::size_t start = i;
    long long n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9) n = n * 10 + (text[i++] - '0');
    if (i == start) return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

int fontCharacter(const fon::RasterFont& font, std::uint8_t cp437) {
    if (font.charSet == fon::charset::oem) return cp437;
    if (cp437 >= 0x20 && cp437 < 0x7F) return cp437;
    return fon::cp1252FromUnicode(cp437ToUnicode(cp437));
}

bool parseFontRequest(std::string_view options, FontRequest& request) {
    FontRequest r;
    std::size_t i = 0;
    while (i < options.size()) {
        const char option = lowerAscii(options[i++]);
        switch (option) {
            case ' ': break;
            case 't': {
                if (i >= options.size() || options[i] != '\'') return false;
                const std::size_t end = options.find('\'', i + 1);
                if (end == std::string_view::npos) return false;
                r.face = std::string(options.substr(i + 1, end - i - 1));
                i = end + 1;
                break;
            }
            case 'h':
                if (!number(options, i, r.height) || r.height < 1 || r.height > largestSize) return false;
                break;
            case 'w':
                if (!number(options, i, r.width) || r.width < 1 || r.width > largestSize) return false;
                break;
            case 'n':
                if (!number(options, i, r.number) || r.number < 1) return false;
                break;
            case 'b': r.bestFit = true; break;
            case 'f': r.fixedOnly = true; break;
            case 'p': r.proportionalOnly = true; break;
            case 'r': break;
            default: return false;
        }
    }
    if (r.fixedOnly && r.proportionalOnly) return false;
    request = std::move(r);
    return true;
}

int RasterFonts::registerFolder(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator entries(folder, error); !error && entries != fs::directory_iterator();
         entries.increment(error))
        if (endsWithFon(entries->path().filename().string()) && entries->is_regular_file(error))
            files.push_back(entries->path());
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const fs::path& file : files) {
        std::vector<std::uint8_t> bytes;
        std::vector<fon::RasterFont> fonts;
        std::string reason;
        if (!readWholeFile(file, bytes) || !fon::readFonFile(bytes, fonts, reason)) continue;
        for (fon::RasterFont& font : fonts) fonts_.push_back(std::move(font));
        added += static_cast<int>(fonts.size());
    }
    return added;
}

void RasterFonts::clear() {
    fonts_.clear();
    selected_ = -1;
    height_ = 0;
    scaleX_ = scaleY_ = 1.0;
}

bool RasterFonts::select(std::string_view options) {
    FontRequest request;
    return parseFontRequest(options, request) && select(request);
}

bool RasterFonts::select(const FontRequest& request) {
    auto fits = [&](const fon::RasterFont& font) {
        if (!request.face.empty() && !sameIgnoringCase(font.face, request.face)) return false;
        if (request.fixedOnly && font.variablePitch) return false;
        if (request.proportionalOnly && !font.variablePitch) return false;
        return true;
    };
    int chosen = -1;
    if (request.number > 0) {
        if (request.number <= count() && fits(fonts_[static_cast<std::size_t>(request.number - 1)]))
            chosen = request.number - 1;
    } else {
        // Exact height first; with best fit the nearest, the first registered on a tie.
        int bestDistance = 0;
        for (int i = 0; i < count(); ++i) {
            const fon::RasterFont& font = fonts_[static_cast<std::size_t>(i)];
            if (!fits(font)) continue;
            const int distance = request.height ? std::abs(font.pixelHeight - request.height) : 0;
            if (distance != 0 && !request.bestFit) continue;
            if (chosen < 0 || distance < bestDistance) chosen = i, bestDistance = distance;
        }
    }
    if (chosen < 0) return false;
    const fon::RasterFont& font = fonts_[static_cast<std::size_t>(chosen)];
    selected_ = chosen;
    height_ = request.height && request.bestFit ? request.height : font.pixelHeight;
    scaleY_ = static_cast<double>(height_) / font.pixelHeight;
    const int em = font.pixelHeight > font.internalLeading ? font.pixelHeight - font.internalLeading : font.pixelHeight;
    scaleX_ = request.width && request.bestFit ? static_cast<double>(request.width) / em : scaleY_;
    return true;
}

int RasterFonts::advance(const fon::Glyph& glyph) const { return static_cast<int>(std::lround(glyph.width * scaleX_)); }

int RasterFonts::textWidth(std::string_view cp437) const {
    const fon::RasterFont* font = selected();
    if (!font) return 0;
    long width = 0;
    for (char byte : cp437) width += advance(font->glyphOf(fontCharacter(*font, static_cast<std::uint8_t>(byte))));
    return static_cast<int>(std::min<long>(width, 1L << 30));
}

int RasterFonts::draw(raster::Surface& surface, int x, int y, std::string_view cp437, std::uint8_t colour) const {
    const fon::RasterFont* font = selected();
    if (!font) return 0;
    long penX = x;
    for (char byte : cp437) {
        const fon::Glyph& glyph = font->glyphOf(fontCharacter(*font, static_cast<std::uint8_t>(byte)));
        const int width = advance(glyph);
        // Pixels wholly off the screen are skipped, so far-off text costs nothing.
        if (penX + width > 0 && penX < surface.width && y + height_ > 0 && y < surface.height) {
            for (int row = std::max(0, -y); row < height_ && y + row < surface.height; ++row) {
                const int sourceRow = std::min(static_cast<int>((row + 0.5) / scaleY_), font->pixelHeight - 1);
                for (int column = 0; column < width; ++column) {
                    const long px = penX + column;
                    if (px < 0 || px >= surface.width) continue;
                    const int sourceColumn = std::min(static_cast<int>((column + 0.5) / scaleX_), glyph.width - 1);
                    if (glyph.ink(sourceColumn, sourceRow, font->pixelHeight))
                        surface.at(static_cast<int>(px), y + row) = colour;
                }
            }
        }
        penX += width;
        if (penX > (1L << 30)) break;
    }
    return static_cast<int>(penX - x);
}

}  // namespace lomi::platform
