/*
 * Turns sections, tables, blocks and entities into DXF text, where each item is a group code on
 * one line and its value on the next. Lines, traces and texts are built from these groups, and
 * rectangles and dimensions from lines and texts. All output passes through one function that
 * remembers the first failure, so the write methods return nothing and go quiet after it. Sections
 * and blocks are opened and closed by separate calls, which the caller must pair, while the header
 * and the tables close their own.
 */
#include "output/dxf_writer.h"

#include <cmath>

#include "graphics/format.h"
#include "graphics/screen_services/messages.h"
#include "output/dimension_chains.h"

namespace lomi::output {

namespace {

// Angles in radians. An eighth turn one way and three eighths the other way differ by half a turn,
// so they point in opposite directions.
constexpr double quarterTurn = 1.570796326794895;
constexpr double eighthTurn = 0.7853981633974475;
constexpr double threeEighths = 2.3561944901923426;
constexpr double degreesPerRadian = 57.29577951308238;

DxfPoint offset(DxfPoint p, double distance, double angle) {
    return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle), 0};
}

}  // namespace

bool DosFileDxfStream::writeLine(std::string_view line) { return file_.writeText(line) && file_.writeText("\n"); }

// The length is read before the close, while the file is still open to be asked; a file that is
// not open leaves closedSize_ as it was.
bool DosFileDxfStream::close() {
    if (file_.isOpen()) closedSize_ = file_.length();
    return file_.close();
}

// Right-aligns the code in three columns: 0 becomes two blanks and 0, 10 becomes one blank and 10.
std::string DxfWriter::groupCode(int code) {
    std::string text = std::to_string(code);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    return text;
}

// Values longer than 78 characters are written in full: no text the drawing
// writes is cut. A drawing with a line missing is no drawing: nothing
// follows a failed line.
void DxfWriter::line(std::string_view text) {
    if (!failed_ && !stream_.writeLine(text)) failed_ = true;
}

void DxfWriter::group(int code, std::string_view value) {
    line(groupCode(code));
    line(value);
}

// As in Fortran, E10.4 keeps four significant digits, so 1234.56 goes out as 0.1235E+04; finer
// differences between coordinates are lost.
void DxfWriter::real(int code, double value) { group(code, graphics::formattedWrite("E10.4", {value})); }

void DxfWriter::integer(int code, std::string_view descriptor, int value) {
    // The value is narrowed to 16 bits, so it must lie between -32768 and 32767.
    group(code, graphics::formattedWrite(descriptor, {static_cast<std::int16_t>(value)}));
}

void DxfWriter::beginSection(std::string_view name) {
    group(0, "SECTION");
    group(2, name);
}

void DxfWriter::endSection() { group(0, "ENDSEC"); }

void DxfWriter::writeHeader(std::int16_t flatland, std::int16_t fillMode) {
    beginSection("HEADER");
    group(9, "$FLATLAND");
    integer(70, "I3", flatland);
    group(9, "$FILLMODE");
    integer(70, "I3", fillMode);
    endSection();
}

// Linetypes come before layers because each layer entry names its linetype in group 6. The counts
// are taken from the vectors themselves, so they agree with the entries that follow.
void DxfWriter::writeTables(const std::vector<LayerEntry>& layers, const std::vector<LinetypeEntry>& linetypes,
                            const std::vector<StyleEntry>& styles) {
    beginSection("TABLES");
    group(0, "TABLE");
    group(2, "LTYPE");
    integer(70, "I5", static_cast<int>(linetypes.size()));
    for (const LinetypeEntry& entry : linetypes) {
        group(0, "LTYPE");
        group(2, entry.name);
        integer(70, "I3", 0);
        group(3, entry.description);
        integer(72, "I5", entry.alignment);
        integer(73, "I5", static_cast<int>(entry.elements.size()));
        real(40, entry.patternLength);
        for (double element : entry.elements) real(49, element);
    }
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "LAYER");
    integer(70, "I5", static_cast<int>(layers.size()));
    for (const LayerEntry& entry : layers) {
        group(0, "LAYER");
        group(2, entry.name);
        integer(70, "I3", entry.flags);
        integer(62, "I3", entry.colour);
        group(6, entry.linetype);
    }
    group(0, "ENDTAB");

    group(0, "TABLE");
    group(2, "STYLE");
    integer(70, "I5", static_cast<int>(styles.size()));
    for (const StyleEntry& entry : styles) {
        group(0, "STYLE");
        group(2, entry.name);
        integer(70, "I5", entry.flags);
        // A style height of 0 leaves the height open, so each text's own group 40 decides it.
        real(40, 0.0);
        real(41, fiveSevenths);
        real(50, 0.0);
        integer(71, "I3", 0);
        real(42, 0.0);
        group(3, entry.fontFile);
        group(4, "");
    }
    group(0, "ENDTAB");
    endSection();
}

void DxfWriter::beginBlock(std::string_view name, DxfPoint base) {
    group(0, "BLOCK");
    group(2, name);
    group(70, "  0");
    real(10, base.x);
    real(20, base.y);
    real(30, base.z);
}

void DxfWriter::endBlock() { group(0, "ENDBLK"); }

void DxfWriter::writeLine(DxfPoint start, DxfPoint end, std::string_view layer, std::int16_t colour,
                          std::string_view linetype) {
    group(0, "LINE");
    group(8, layer);
    // Without group 62 or group 6 a reader takes the colour or linetype of the layer, which is
    // what 0 and an empty name ask for.
    if (colour != 0) integer(62, "I4", colour);
    if (!linetype.empty()) group(6, linetype);
    real(10, start.x);
    real(20, start.y);
    real(11, end.x);
    real(21, end.y);
}

// Corners go out in the order given. DXF readers join them as 1, 2, 4, 3, so the last two must be
// passed crossed; four corners in walking order would draw a bow tie.
void DxfWriter::writeTrace(DxfPoint c1, DxfPoint c2, DxfPoint c3, DxfPoint c4, std::string_view layer,
                           std::int16_t colour) {
    group(0, "TRACE");
    group(8, layer);
    if (colour != 0) integer(62, "I4", colour);
    const DxfPoint corners[] = {c1, c2, c3, c4};
    for (int i = 0; i < 4; ++i) {
        real(10 + i, corners[i].x);
        real(20 + i, corners[i].y);
        real(30 + i, corners[i].z);
    }
}

void DxfWriter::writeText(const DxfText& text) {
    if (!text.hasText) return;
    group(0, "TEXT");
    group(8, text.layer);
    if (text.colour != 0) integer(62, "I4", text.colour);
    real(10, text.insertion.x);
    real(20, text.insertion.y);
    real(30, text.insertion.z);
    real(40, text.height);
    group(1, text.text);
    // The rotation is held in radians and written in degrees, while the oblique angle below goes
    // out unconverted and so must already be in degrees. Values equal to the DXF defaults are left
    // out.
    if (text.rotation != 0.0) real(50, text.rotation * degreesPerRadian);
    if (text.widthFactor != 1.0) real(41, text.widthFactor);
    if (text.obliqueAngle != 0.0) real(51, text.obliqueAngle);
    if (!text.style.empty() && text.style != "STANDARD") group(7, text.style);
    if (text.generationFlags != 0) integer(71, "I3", text.generationFlags);
    // For a justified text readers place it by this second point, not by the insertion point, so
    // alignment must be set whenever justification is not 0.
    if (text.justification != 0) {
        integer(72, "I3", text.justification);
        real(11, text.alignment.x);
        real(21, text.alignment.y);
        real(31, text.alignment.z);
    }
}

void DxfWriter::writeEndOfFile() { group(0, "EOF"); }

// The corners a and c may be any two opposite ones; the other two are made from their coordinates,
// at z 0.
void DxfWriter::writeRectangle(DxfPoint a, DxfPoint c, std::int16_t colour, std::string_view layer,
                               std::string_view linetype) {
    const DxfPoint b{c.x, a.y, 0}, d{a.x, c.y, 0};
    writeLine(a, b, layer, colour, linetype);
    writeLine(b, c, layer, colour, linetype);
    writeLine(c, d, layer, colour, linetype);
    writeLine(d, a, layer, colour, linetype);
}

// Draws the line, a tick across each end, a slanting stroke through each end and the value text.
// The number shown is value, not the distance from p1 to p2. Tick sizes, text offset and width
// factor match those the views use to measure and place texts, so the two must change together.
void DxfWriter::writeDimension(DxfPoint p1, DxfPoint p2, double h, std::string_view layer, std::int16_t colour,
                               std::string_view linetype, double value, DimensionTextShift shift) {
    if (p1.x == p2.x && p1.y == p2.y) return;
    writeLine(p1, p2, layer, colour, linetype);
    // The direction runs from p1 to p2 and also turns the text, so swapping the ends would turn
    // the text upside down.
    const double a = std::atan2(p2.y - p1.y, p2.x - p1.x);
    for (const DxfPoint& p : {p1, p2})
        writeLine(offset(p, h / 2, a + quarterTurn), offset(p, h / 2, a - quarterTurn), layer, colour, linetype);
    // At 45 degrees this length reaches h/4 along the line and h/4 across it on either side: for h
    // = 20 it is about 7.07, reaching 5 each way.
    const double stroke = std::sqrt(2.0) * h / 4;
    for (const DxfPoint& p : {p1, p2})
        writeLine(offset(p, stroke, a + eighthTurn), offset(p, stroke, a - threeEighths), layer, colour, linetype);
    if (value == 0.0) return;

    DxfText text;
    text.layer = std::string(layer);
    text.colour = colour;
    text.height = h;
    text.widthFactor = fiveSevenths;
    text.rotation = a;
    text.style = "MONOTXT";
    text.justification = 1;
    DxfPoint middle{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, 0};
    // The shift is measured along the dimension line and, below, towards its left side, not in
    // sheet x and y.
    if (shift.along != 0.0) middle = offset(middle, shift.along, a);
    writePlacedText(dimensionValueText(value), offset(middle, 0.2 * h + shift.across, a + quarterTurn), text);
}

void DxfWriter::writePlacedText(std::string_view text, DxfPoint anchor, const DxfText& templateText) {
    const std::string_view kept = services::trimTrailingSpace(text);
    if (kept.empty()) return;
    DxfText placed = templateText;
    placed.hasText = true;
    placed.text = std::string(kept);
    placed.insertion = {anchor.x, anchor.y, 0};
    // A centred text needs both points: the anchor becomes the alignment point, and the insertion
    // point lies half the text width back along the baseline. Three characters at height 14 and
    // factor 5/7 are 30 wide, so it starts 15 before the anchor.
    if (placed.justification == 1) {
        const double halfWidth = 0.5 * static_cast<double>(placed.text.size()) * placed.height * placed.widthFactor;
        placed.insertion = {anchor.x - halfWidth * std::cos(placed.rotation),
                            anchor.y - halfWidth * std::sin(placed.rotation), 0};
        placed.alignment = {anchor.x, anchor.y, 0};
    }
    writeText(placed);
}

}  // namespace lomi::output
