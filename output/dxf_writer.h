// Writing a drawing in the ASCII form of the DXF interchange format: one
// operation per construct the profile drawing needs, each writing its group
// codes and values line by line, and three composite operations (rectangle,
// dimension, placed text) built on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/dos_files.h"
#include "output/dimension_chains.h"

namespace lomi::output {

// The width factor of the texts in the MONOTXT style.
inline constexpr double fiveSevenths = 0.7142857142857143;

struct DxfPoint {
    double x = 0, y = 0, z = 0;
};

// One TEXT entity.
struct DxfText {
    DxfPoint insertion;
    DxfPoint alignment;  // only written when justification is not 0
    std::string layer;
    double height = 0;
    bool hasText = true;  // an absent text writes nothing
    std::string text;
    double rotation = 0;  // radians, counter-clockwise
    double widthFactor = 1;
    double obliqueAngle = 0;
    std::string style;  // empty: no style group
    std::int16_t generationFlags = 0;
    std::int16_t justification = 0;  // 0 left, 1 centred
    std::int16_t colour = 0;         // 0: no colour group
};

struct LinetypeEntry {
    std::string name;
    std::string description;
    std::int16_t alignment = 65;
    double patternLength = 0;
    std::vector<double> elements;  // positive a dash, negative a gap
};

struct LayerEntry {
    std::string name;
    std::int16_t colour = 0;
    std::uint8_t flags = 0;
    std::string linetype;
};

struct StyleEntry {
    std::string name;
    std::uint8_t flags = 0;
    std::string fontFile;
};

// Where the lines of a drawing go.
class DxfStream {
public:
    virtual ~DxfStream() = default;
    // One line without its line end; false when it could not be written.
    [[nodiscard]] virtual bool writeLine(std::string_view line) = 0;
    // Flushes and closes; false when the buffered lines could not be written
    // or the close failed. Closing a closed stream succeeds.
    [[nodiscard]] virtual bool close() = 0;
};

// Lines into a file opened in text mode, so that each ends with CR LF.
class DosFileDxfStream : public DxfStream {
public:
    explicit DosFileDxfStream(platform::DosFile& file) : file_(file) {}
    [[nodiscard]] bool writeLine(std::string_view line) override;
    [[nodiscard]] bool close() override;
    // The file's size in bytes when it was closed, -1 before (or when the
    // host cannot say, as for a device).
    std::int64_t closedSize() const { return closedSize_; }

private:
    platform::DosFile& file_;
    std::int64_t closedSize_ = -1;
};

// Writes lines through the stream given. The only thing it keeps between
// calls is whether a line failed: from then on it writes nothing more, and
// failed() says so, for the caller to report once the drawing is done.
class DxfWriter {
public:
    explicit DxfWriter(DxfStream& stream) : stream_(stream) {}

    [[nodiscard]] bool failed() const { return failed_; }

    void beginSection(std::string_view name);
    void endSection();
    void writeHeader(std::int16_t flatland, std::int16_t fillMode);
    void writeTables(const std::vector<LayerEntry>& layers, const std::vector<LinetypeEntry>& linetypes,
                     const std::vector<StyleEntry>& styles);
    void beginBlock(std::string_view name, DxfPoint base);
    void endBlock();
    // An empty linetype writes no linetype group.
    void writeLine(DxfPoint start, DxfPoint end, std::string_view layer, std::int16_t colour,
                   std::string_view linetype);
    void writeTrace(DxfPoint c1, DxfPoint c2, DxfPoint c3, DxfPoint c4, std::string_view layer, std::int16_t colour);
    void writeText(const DxfText& text);
    void writeEndOfFile();

    // Four lines A->B->C->D->A with B = (c.x, a.y) and D = (a.x, c.y).
    void writeRectangle(DxfPoint a, DxfPoint c, std::int16_t colour, std::string_view layer, std::string_view linetype);
    // The line p1->p2 with a perpendicular tick and a 45-degree stroke at each
    // end and, unless the value is 0, the value centred on the line's left,
    // 0.2 h from it, or moved from there by `shift`; the text is
    // dimensionValueText's.
    void writeDimension(DxfPoint p1, DxfPoint p2, double h, std::string_view layer, std::int16_t colour,
                        std::string_view linetype, double value, DimensionTextShift shift = {});
    // The text, trimmed of trailing white space, with the template's
    // settings, its insertion point estimated from the justification.
    void writePlacedText(std::string_view text, DxfPoint anchor, const DxfText& templateText);

    // The group code right-aligned in three columns.
    static std::string groupCode(int code);

private:
    void line(std::string_view text);
    void group(int code, std::string_view value);
    void real(int code, double value);
    void integer(int code, std::string_view descriptor, int value);

    DxfStream& stream_;
    bool failed_ = false;
};

}  // namespace lomi::output
