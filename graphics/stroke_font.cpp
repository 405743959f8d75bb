// Stroke-font text: the font file is loaded once, checked as a whole, and then
// drawn glyph by glyph with one line per stroke.
#include "graphics/stroke_font.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screens.h"

namespace lomi::graphics {
namespace {

// The degree-to-radian factor the font has always used (not exactly pi/180).
constexpr double radiansPerDegree = 0.017453292519943278;
// 640 virtual pixels / 30 font units per character.
constexpr double unitsPerSize = 21.333333333333332;

// The largest file the format can describe: a last glyph at offset 65535
// with 255 strokes. Anything longer is not a font and is not read into memory.
constexpr std::uintmax_t largestFontFile = 0xFFFF + 1 + 4 * 255;

struct LoadedFont {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

LoadedFont& loadedFont() {
    static LoadedFont font;
    return font;
}

std::size_t readOffset(std::span<const std::uint8_t> image, int glyph) {
    return image[2 * glyph] | (std::size_t{image[2 * glyph + 1]} << 8);
}

int fontUnit(std::uint8_t byte) { return byte < 128 ? byte : byte - 256; }

// Loads and checks the file; 0 loaded, 1 unreadable or damaged, 2 no memory.
int loadFont(std::string_view fontFile) {
    const std::filesystem::path path = platform::pc().hostPath(fontFile);
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length > largestFontFile) return 1;
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return 1;
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length > 0 ? length : 1]);
    if (!bytes) {
        std::fclose(file);
        return 2;
    }
    const std::size_t got = std::fread(bytes.get(), 1, length, file);
    std::fclose(file);
    if (got != length) return 1;
    if (!strokeFontImageIsSound({bytes.get(), static_cast<std::size_t>(length)})) return 1;
    loadedFont() = LoadedFont{std::move(bytes), static_cast<std::size_t>(length)};
    return 0;
}

}  // namespace

bool strokeFontImageIsSound(std::span<const std::uint8_t> image) {
    if (image.size() < strokeFontTableSize || image.size() > largestFontFile) return false;
    for (int glyph = 0; glyph < strokeFontGlyphCount; ++glyph) {
        const std::size_t offset = readOffset(image, glyph);
        if (offset < strokeFontTableSize || offset >= image.size()) return false;
        const std::size_t strokes = image[offset];
        if (image.size() - offset - 1 < 4 * strokes) return false;
    }
    return true;
}

void unloadStrokeFont() { loadedFont() = LoadedFont{}; }

int drawStrokeText(std::string_view fontFile, std::string_view text, double x, double y, int colour, double size,
                   float xs, float ys, double angle, int alignment) {
    const double unit = unitsPerSize / size;
    const double sx = xs * unit;
    const double sy = ys * unit;
    double c = 1;
    double s = 0;
    if (angle != 0) {
        const double a = angle * radiansPerDegree;
        c = std::cos(a);
        s = std::sin(a);
    }
    const double dx = strokeFontAdvance * c * sx;
    const double dy = strokeFontAdvance * s * sy;

    double px = x;
    double py = y;
    if (alignment == 1) {
        const double h = (strokeFontAdvance * static_cast<double>(text.size()) - 10) * 0.5;
        px = x - h * c * sx;
        py = y + h * s * sy;
    }

    platform::Pc& screen = platform::pc();
    screen.setColour(colour);
    if (!loadedFont().bytes) {
        if (const int status = loadFont(fontFile); status != 0) return status;
    }
    // A size of zero or less (or not a number) has no cell to draw in.
    if (!(size > 0)) return 0;
    const std::span<const std::uint8_t> image{loadedFont().bytes.get(), loadedFont().size};

    for (const char ch : text) {
        int code = static_cast<unsigned char>(ch);
        if (code < strokeFontFirstCode || code > strokeFontLastCode) code = strokeFontReplacementCode;
        const std::size_t offset = readOffset(image, code - strokeFontFirstCode);
        const int strokes = image[offset];
        for (int k = 0; k < strokes; ++k) {
            const std::uint8_t* stroke = &image[offset + 1 + 4 * static_cast<std::size_t>(k)];
            const int x1 = fontUnit(stroke[0]), y1 = fontUnit(stroke[1]);
            const int x2 = fontUnit(stroke[2]), y2 = fontUnit(stroke[3]);
            const double X1 = (x1 * c - y1 * s) * sx, Y1 = (y1 * c + x1 * s) * sy;
            const double X2 = (x2 * c - y2 * s) * sx, Y2 = (y2 * c + x2 * s) * sy;
            screen.moveTo(nearestInt(px + X1), nearestInt(py - Y1));
            screen.lineTo(nearestInt(px + X2), nearestInt(py - Y2));
        }
        px += dx;
        py -= dy;
    }
    return 0;
}

void drawLayoutStrokeText(std::string_view text, double x, double y, int colour, double size) {
    static_cast<void>(drawStrokeText(strokeFontFile, text, x, y, colour, size, layout().xs, layout().ys));
}

}  // namespace lomi::graphics
