// The registered raster fonts of the PC, the selected one and its scaled
// drawing on the framebuffer.
//
// A selection asks for a typeface, a height and a width in pixels. The height
// is the font's pixel height (ascent and descent with the internal leading);
// the width is that of the font's em, its height without the internal leading,
// so that a font drawn at height h and width (h minus its leading) keeps its
// own proportions. With best fit the font of the typeface nearest in height is
// scaled to both; glyph pixels are sampled at the centres of the drawn pixels.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/fon_file.h"
#include "graphics/platform/raster.h"

namespace lomi::platform {

// An option text of the font selection: "t'name'" typeface, "hN" height,
// "wN" width, "b" best fit, "f" fixed or "p" proportional pitch only, "r"
// raster (every font here is), "nN" the N-th registered font. Blanks between
// options and before numbers are allowed; letters are taken without case.
struct FontRequest {
    std::string face;  // empty: any
    int height = 0;    // 0: the font's own
    int width = 0;     // 0: in proportion to the height
    bool bestFit = false;
    bool fixedOnly = false;
    bool proportionalOnly = false;
    int number = 0;  // 0: none asked
};

// False when the text holds anything else, or a number out of range.
[[nodiscard]] bool parseFontRequest(std::string_view options, FontRequest& request);

// Registering a font reads its file's headers and the font's glyph table
// only; its bitmap is read when the font is first selected and kept until
// the fonts are cleared.
class RasterFonts {
public:
    // Adds the fonts of every file of the folder whose name ends in ".fon"
    // (without case), in the order of the names; a damaged file adds nothing.
    // Returns the number of fonts added.
    [[nodiscard]] int registerFolder(const std::filesystem::path& folder);
    void add(fon::RasterFont font) { fonts_.push_back({std::move(font), -1, false}); }
    void clear();
    int count() const { return static_cast<int>(fonts_.size()); }

    // False (and the selection unchanged) when no registered font fits. A
    // font whose bitmap can no longer be read from its file (changed since
    // it was registered) counts from then on as damaged: the selection takes
    // the next font that fits, as if the file had been refused at first.
    [[nodiscard]] bool select(std::string_view options);
    [[nodiscard]] bool select(const FontRequest& request);
    const fon::RasterFont* selected() const { return selected_ >= 0 ? &fonts_[selected_].font : nullptr; }
    int selectedHeight() const { return height_; }

    // Pixel width of the text (code page 437) in the selected font; 0 without one.
    int textWidth(std::string_view cp437) const;
    // Draws the text with its top left corner at (x, y); returns its width.
    int draw(raster::Surface& surface, int x, int y, std::string_view cp437, std::uint8_t colour) const;

private:
    struct Registered {
        fon::RasterFont font;
        int file;  // index into files_; -1 for a font added in memory
        bool unreadable;
    };

    int advance(const fon::Glyph& glyph) const;
    bool readBitmap(Registered& entry) const;

    std::vector<std::filesystem::path> files_;
    std::vector<Registered> fonts_;
    int selected_ = -1;
    int height_ = 0;       // drawn height of the selection
    double scaleX_ = 1.0;  // drawn pixels per font pixel
    double scaleY_ = 1.0;
};

// The character of the font's character set showing a code page 437 byte;
// -1 when that set has none.
int fontCharacter(const fon::RasterFont& font, std::uint8_t cp437);

}  // namespace lomi::platform
