#include "output/svg_section.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "codec/utf8.h"
#include "output/dimension_chains.h"
#include "section/families.h"
#include "section/geometry.h"

namespace lomi::output {

namespace {

using section::DimensionLetters;
using section::Family;
using section::ProfileGeometry;
using section::ProfilePlate;
using section::ProfileWeld;
using section::Property;

// Sizes on the paper, in millimetres, the picture's user unit.
constexpr double valueSize = 3.0;    // dimension values
constexpr double labelSize = 3.5;    // G, CT, u, v
constexpr double captionSize = 3.5;  // name, type and scale
constexpr double captionBand = captionSize + 3;
constexpr double firstChain = 10;  // from the section to the nearest chain
constexpr double chainStep = 9;    // between two chains on one side
constexpr double axisOverhang = 4;
constexpr double extensionGap = 1;  // left open between the section and an extension line
constexpr double extensionOvershoot = 1.5;
constexpr double tick = 1.25;     // half the 45-degree stroke at each point of a chain
constexpr double lineToText = 1;  // from a chain to the baseline of its values
constexpr double pageEdge = 2;    // kept free round everything on the page
constexpr double weldLeader = 4;  // from a weld to its throat's text

// Goes unescaped into attributes delimited by double quotes, so a family name in this list must
// not itself be put in double quotes.
constexpr std::string_view fontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr std::string_view plateFill = "#c8c8c8";
constexpr std::string_view weldFill = "#6e6e6e";
constexpr std::string_view outlineColour = "#000000";
constexpr std::string_view dimensionColour = "#1a4f9c";
constexpr std::string_view axisColour = "#c00000";

// ---------------------------------------------------------------------------
// Text widths

// The advance widths of DejaVu Sans (Debian's fonts-dejavu-core; its licence
// is in data/helvfont/NOTICE), in 1/2048 em, of the characters U+0020 to
// U+007E: of the faces the picture names it sets the widest texts (digits
// 0.636 em, where Arial's are 0.556 em), so a text measured by it fits in any
// of them.
constexpr std::array<int, 95> dejaVuSansAdvance = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,  1303, 1303, 1303,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294,
    1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403,
    1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186,
    569,  1995, 1298, 1253, 1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716,
};
constexpr double unitsPerEm = 2048;
// A character beyond U+007E: wider than any Latin letter of the face.
constexpr double otherAdvance = 2200;

// The width of a UTF-8 text at a font size; each character beyond ASCII
// counted at its first byte.
double textWidth(std::string_view text, double size) {
    double units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E)
            units += dejaVuSansAdvance[byte - 0x20];
        else if (byte >= 0xC0 || byte < 0x20)
            units += otherAdvance;
    }
    return units / unitsPerEm * size;
}

// The extent of a text of DejaVu Sans from its baseline, in font sizes, as
// renderers measure it: its ascent and its descent.
constexpr double textAscent = 0.93, textDescent = 0.24;

// ---------------------------------------------------------------------------
// Numbers

// A coordinate on the paper: to a thousandth of a millimetre.
std::string number(double value) {
    std::string text = decimalText(value, 3);
    return text == "-0" ? "0" : text;
}

// ---------------------------------------------------------------------------
// The dimension chains of the section view, those of the DXF drawing.

using Segment = ChainSegment;
using Side = ChainSide;
using Chain = SectionChain;

// Counts places rather than chains: the result is the highest order on the side plus one, so a gap
// in the orders still gets its room. Without a chain on the side it is 0.
int chainsOn(const std::vector<Chain>& chains, Side side) {
    int count = 0;
    for (const Chain& c : chains) count = std::max(count, c.side == side ? c.order + 1 : 0);
    return count;
}

// ---------------------------------------------------------------------------
// The page

struct Box {
    double left, bottom, right, top;

    // Only ever widens the box, so the box must start at a real point of the section. Starting
    // from a zeroed Box would pull the origin into the extent.
    void add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
};

struct Margins {
    double left, right, top, bottom;
};

// Section millimetres to paper millimetres: the box `body` of the section
// (with its centroid and shear centre) scaled, below the caption and inside
// the room of its chains.
struct Page {
    Box body{};
    double scale = 1;
    Margins margins{};
    double width = 0, height = 0;

    double X(double x) const { return margins.left + (x - body.left) * scale; }
    double Y(double y) const { return margins.top + (body.top - y) * scale; }
    // Paper millimetres from the body's lower left corner, v up.
    double paperX(double u) const { return margins.left + u; }
    double paperY(double v) const { return margins.top + (body.top - body.bottom) * scale - v; }
};

// The room the chains take beyond the body, without their texts: where the
// search for the scale starts.
Margins chainMargins(const std::vector<Chain>& chains) {
    const auto room = [&](Side side) { return firstChain + (chainsOn(chains, side) - 1) * chainStep + 4; };
    const double side = axisOverhang + 2 * labelSize;
    return {std::max(room(Side::Left), side), side, captionBand + std::max(room(Side::Above), side),
            std::max(room(Side::Below), side)};
}

// The largest scale of 1, 2 or 5 times a power of ten that is not above `fit`.
double standardScale(double fit) {
    // Needs a positive, finite fit, which svgSection checks beforehand. For 0.3525 the decade is
    // 0.1 and the mantissa 3.525, which gives 0.1 * 2 = 0.2. The factor just above 1 keeps a
    // mantissa that rounding left a hair under 2 or 5 from falling to the next smaller step.
    const double decade = std::pow(10.0, std::floor(std::log10(fit)));
    const double mantissa = fit / decade * (1 + 1e-9);
    return decade * (mantissa >= 5 ? 5 : mantissa >= 2 ? 2 : 1);
}

// "1:5", "2:1".
std::string scaleText(double scale) {
    if (scale >= 1) return decimalText(std::round(scale), 0) + ":1";
    return "1:" + decimalText(std::round(1 / scale), 0);
}

// ---------------------------------------------------------------------------
// Writing

class Document {
public:
    // Keeps a reference to the page, not a copy, so the page must outlive the document.
    explicit Document(const Page& page) : page_(page) {}

    std::string& text() { return out_; }

    // Appends markup as it stands, without escaping. Text that comes from outside, such as the
    // profile's name, has to go through appendXmlText instead.
    void raw(std::string_view text) { out_ += text; }
    void attribute(std::string_view name, double value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        out_ += number(value);
        out_ += '"';
    }
    void line(double x1, double y1, double x2, double y2) {
        raw("<line");
        attribute("x1", x1);
        attribute("y1", y1);
        attribute("x2", x2);
        attribute("y2", y2);
        raw("/>\n");
    }
    // A text centred on (x, y), turned a quarter left when `upward`.
    void centredText(std::string_view text, double x, double y, bool upward) {
        raw("<text");
        // The turned text is moved to its point by the transform and has no x or y, so it rotates
        // about its own anchor. After the quarter turn it reads upwards and its letters stand to
        // the left of the baseline, which is why a value for a vertical chain is placed left of
        // the line.
        if (upward) {
            raw(" transform=\"translate(" + number(x) + ' ' + number(y) + ") rotate(-90)\"");
        } else {
            attribute("x", x);
            attribute("y", y);
        }
        raw(" text-anchor=\"middle\">");
        appendXmlText(out_, text);
        raw("</text>\n");
    }
    const Page& page() const { return page_; }

private:
    const Page& page_;
    std::string out_;
};

void writePlates(Document& doc, const ProfileGeometry& g) {
    const Page& p = doc.page();
    doc.raw("<g id=\"plates\" fill=\"" + std::string(plateFill) + "\" stroke=\"" + std::string(outlineColour) +
            "\" stroke-width=\"0.35\">\n");
    for (std::size_t i = 0; i < g.plateCount; ++i) {
        const ProfilePlate& plate = g.plates[i];
        if (!plate.exists) continue;
        // An SVG rectangle starts at its upper left corner and may not have a negative width or
        // height, so the edges are put in order first. The greater height gives the smaller y on
        // paper.
        const double left = std::min(plate.left, plate.right), right = std::max(plate.left, plate.right);
        const double bottom = g.height(plate.bottom), top = g.height(plate.top);
        doc.raw("<rect");
        doc.attribute("x", p.X(left));
        doc.attribute("y", p.Y(std::max(bottom, top)));
        doc.attribute("width", (right - left) * p.scale);
        doc.attribute("height", std::abs(top - bottom) * p.scale);
        doc.raw("/>\n");
    }
    doc.raw("</g>\n");
}

// Each weld that fits, as its triangle: the joint, a leg along the flange
// away from the web, a leg along the web away from the flange.
void writeWelds(Document& doc, const ProfileGeometry& g) {
    const Page& p = doc.page();
    doc.raw("<g id=\"welds\" fill=\"" + std::string(weldFill) + "\" stroke=\"" + std::string(outlineColour) +
            "\" stroke-width=\"0.18\" stroke-linejoin=\"round\">\n");
    for (std::size_t i = 0; i < g.weldCount; ++i) {
        const ProfileWeld& w = g.welds[i];
        // The leg test is written as a negation so that a NaN leg is left out as well as a zero or
        // negative one.
        if (!w.exists || !g.plates[w.flange].exists || !(g.leg > 0)) continue;
        const double y = g.height(w.joint);
        // Three corners as x, y pairs: the end of the leg on the flange, the joint, the end of the
        // leg on the web. With face 5, leg 7 and alongFlange 1 the first corner is at x = 12, the
        // other two at x = 5.
        const std::array<double, 6> corners{w.face + w.alongFlange * g.leg, y, w.face, y, w.face,
                                            y + w.alongWeb() * g.leg};
        doc.raw("<polygon points=\"");
        for (std::size_t c = 0; c < 6; c += 2)
            doc.raw((c ? " " : "") + number(p.X(corners[c])) + ',' + number(p.Y(corners[c + 1])));
        doc.raw("\"/>\n");
    }
    doc.raw("</g>\n");
}

// The line through (gx, gy) in direction (dx, dy) between its crossings with
// the box; (gx, gy) lies inside it.
struct Clipped {
    double x1, y1, x2, y2;
};
Clipped clipToBox(double gx, double gy, double dx, double dy, const Box& box) {
    // Points on the line are the origin plus t times the direction. Each pair of parallel box
    // sides allows a range of t, and the overlap of both ranges is the part inside. From (0, 0) in
    // direction (0.6, 0.8) in a box of ±60 by ±40, x allows ±100 and y ±50, so the ends are (-30,
    // -40) and (30, 40). As the start lies inside, the second end is the one in the positive
    // direction.
    double low = -1e300, high = 1e300;
    const auto slab = [&](double origin, double direction, double from, double to) {
        // A line parallel to these two sides never crosses them, and dividing would give infinity
        // or NaN. A unit direction has at least one component well above this limit, so the other
        // call still sets finite bounds.
        if (std::abs(direction) < 1e-12) return;
        double a = (from - origin) / direction, b = (to - origin) / direction;
        if (a > b) std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
    };
    slab(gx, dx, box.left, box.right);
    slab(gy, dy, box.bottom, box.top);
    return {gx + low * dx, gy + low * dy, gx + high * dx, gy + high * dy};
}

// ---------------------------------------------------------------------------
// Labels and notes, placed clear of each other on the paper (y down)

struct PaperBox {
    double left, top, right, bottom;
    bool meets(const PaperBox& o, double gap) const {
        return left < o.right + gap && o.left < right + gap && top < o.bottom + gap && o.top < bottom + gap;
    }
};

// A text on the paper: its baseline starts at (x, y) or, when `toTheLeft`,
// ends there.
struct PaperText {
    std::string text;
    double x = 0, y = 0, size = 0;
    bool toTheLeft = false;
    PaperBox box() const {
        const double w = textWidth(text, size);
        const double left = toTheLeft ? x - w : x;
        return {left, y - textAscent * size, left + w, y + textDescent * size};
    }
};

// The principal axes u (at alpha) and v through the centroid, out to a little
// beyond the section, each named at its positive end: beside the end, on the
// outer side, the letter's middle on the line.
struct PrincipalAxis {
    double x1, y1, x2, y2;  // on the paper
    PaperText name;
};

std::array<PrincipalAxis, 2> principalAxes(const Page& p, double gx, double gy, double alpha) {
    const double overhang = axisOverhang / p.scale;
    const Box reach{p.body.left - overhang, p.body.bottom - overhang, p.body.right + overhang, p.body.top + overhang};
    std::array<PrincipalAxis, 2> axes{};
    const std::array<std::array<double, 2>, 2> directions{
        {{std::cos(alpha), std::sin(alpha)}, {-std::sin(alpha), std::cos(alpha)}}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto [dx, dy] = directions[i];
        const Clipped line = clipToBox(gx, gy, dx, dy, reach);
        const double x = p.X(line.x2) + 1.2 * dx, y = p.Y(line.y2) - 1.2 * dy;
        axes[i] = {p.X(line.x1),
                   p.Y(line.y1),
                   p.X(line.x2),
                   p.Y(line.y2),
                   {i == 0 ? "u" : "v", x + (dx >= 0 ? 0.3 : -0.3), y + 0.35 * labelSize, labelSize, dx < 0}};
    }
    return axes;
}

void writeAxes(Document& doc, const std::array<PrincipalAxis, 2>& axes) {
    doc.raw("<g id=\"axes\" fill=\"none\" stroke=\"" + std::string(axisColour) +
            "\" stroke-width=\"0.25\" stroke-dasharray=\"6 1.5 1 1.5\">\n");
    for (const PrincipalAxis& a : axes) doc.line(a.x1, a.y1, a.x2, a.y2);
    doc.raw("</g>\n<g id=\"axis-names\" fill=\"" + std::string(axisColour) + "\" font-family=\"" +
            std::string(fontFamily) + "\" font-size=\"" + number(labelSize) + "\" font-style=\"italic\">\n");
    for (const PrincipalAxis& a : axes) {
        doc.raw("<text");
        doc.attribute("x", a.name.x);
        doc.attribute("y", a.name.y);
        doc.raw(a.name.toTheLeft ? " text-anchor=\"end\">" : ">");
        doc.raw(a.name.text);
        doc.raw("</text>\n");
    }
    doc.raw("</g>\n");
}

constexpr double centroidRadius = 1.6, shearCentreRadius = 1.4;
constexpr double labelOffset = 2.2;

// The four places of a label beside its mark: below right, above right,
// below left, above left.
PaperText labelBeside(std::string_view name, double x, double y, int corner) {
    const bool below = corner % 2 == 0, left = corner >= 2;
    return {std::string(name), left ? x - labelOffset : x + labelOffset,
            below ? y + labelOffset + 0.7 * labelSize : y - labelOffset, labelSize, left};
}

PaperBox markBox(double x, double y, double reach) { return {x - reach, y - reach, x + reach, y + reach}; }

// The labels G and CT: the label of the lower mark below right of it, of
// the upper one above right, unless they would meet each other, the other's
// mark or what is `taken` (the axes' names); then the nearest pair of places
// where they do not.
std::array<PaperText, 2> centreLabels(double gx, double gy, std::optional<std::array<double, 2>> shearCentre,
                                      const std::vector<PaperBox>& taken) {
    const auto clear = [&](const PaperText& label) {
        return std::none_of(taken.begin(), taken.end(), [&](const PaperBox& t) { return label.box().meets(t, 0.3); });
    };
    if (!shearCentre) {
        for (int corner : {0, 1, 2, 3})
            if (clear(labelBeside("G", gx, gy, corner))) return {labelBeside("G", gx, gy, corner), PaperText{}};
        return {labelBeside("G", gx, gy, 0), PaperText{}};
    }
    const double cx = (*shearCentre)[0], cy = (*shearCentre)[1];
    // The label of the upper mark above it, of the lower one below it, so
    // that the labels never read as each other's.
    constexpr int below[4] = {0, 2, 1, 3}, above[4] = {1, 3, 0, 2};
    const bool shearCentreLower = cy > gy;
    const int* centroidPlaces = shearCentreLower ? above : below;
    const int* shearCentrePlaces = shearCentreLower ? below : above;
    const PaperBox centroidMark = markBox(gx, gy, centroidRadius);
    const PaperBox shearCentreMark = markBox(cx, cy, shearCentreRadius);  // its circle: the cross may touch
    for (int sum = 0; sum <= 6; ++sum)
        for (int i = 0; i <= sum && i < 4; ++i) {
            if (sum - i >= 4) continue;
            const PaperText g = labelBeside("G", gx, gy, centroidPlaces[i]);
            const PaperText ct = labelBeside("CT", cx, cy, shearCentrePlaces[sum - i]);
            if (!g.box().meets(ct.box(), 0.5) && !g.box().meets(shearCentreMark, 0.3) &&
                !ct.box().meets(centroidMark, 0.3) && clear(g) && clear(ct))
                return {g, ct};
        }
    return {labelBeside("G", gx, gy, centroidPlaces[0]), labelBeside("CT", cx, cy, shearCentrePlaces[0])};
}

void writeLabel(Document& doc, const PaperText& label) {
    doc.raw("<text stroke=\"none\" fill=\"" + std::string(outlineColour) + "\"");
    doc.attribute("x", label.x);
    doc.attribute("y", label.y);
    doc.raw(label.toTheLeft ? " text-anchor=\"end\">" : ">");
    appendXmlText(doc.text(), label.text);
    doc.raw("</text>\n");
}

// The centroid as a circle with two opposite quarters filled; the shear
// centre as a circle with a cross; their labels.
void writeMarks(Document& doc, std::optional<std::array<double, 2>> centroid,
                std::optional<std::array<double, 2>> shearCentre, const std::array<PaperText, 2>& labels) {
    const Page& p = doc.page();
    doc.raw("<g id=\"marks\" stroke=\"" + std::string(outlineColour) + "\" stroke-width=\"0.25\" font-family=\"" +
            std::string(fontFamily) + "\" font-size=\"" + number(labelSize) + "\">\n");
    if (centroid) {
        const double x = p.X((*centroid)[0]), y = p.Y((*centroid)[1]), r = centroidRadius;
        doc.raw("<circle fill=\"#ffffff\"");
        doc.attribute("cx", x);
        doc.attribute("cy", y);
        doc.attribute("r", r);
        doc.raw("/>\n<path fill=\"" + std::string(outlineColour) + "\" d=\"M" + number(x) + ' ' + number(y) + " H" +
                number(x + r) + " A" + number(r) + ' ' + number(r) + " 0 0 0 " + number(x) + ' ' + number(y - r) +
                " Z M" + number(x) + ' ' + number(y) + " H" + number(x - r) + " A" + number(r) + ' ' + number(r) +
                " 0 0 0 " + number(x) + ' ' + number(y + r) + " Z\"/>\n");
        writeLabel(doc, labels[0]);
    }
    if (shearCentre) {
        const double x = p.X((*shearCentre)[0]), y = p.Y((*shearCentre)[1]), r = shearCentreRadius;
        doc.raw("<circle fill=\"none\"");
        doc.attribute("cx", x);
        doc.attribute("cy", y);
        doc.attribute("r", r);
        doc.raw("/>\n");
        doc.line(x - 1.6 * r, y, x + 1.6 * r, y);
        doc.line(x, y - 1.6 * r, x, y + 1.6 * r);
        writeLabel(doc, labels[1]);
    }
    doc.raw("</g>\n");
}

// The weld throat's note "a = 4.95 mm" (to a hundredth) with a leader from the middle of a
// weld's face, out of the corner the weld fills: at the first weld whose note
// meets no plate, mark, label, axis or extension line and stays clear of the
// chains. None when no weld has such room: the caption then states it.
struct WeldNote {
    PaperText text;
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
};

// Whether the line from (x1, y1) to (x2, y2) runs through the box.
bool runsThrough(const PaperBox& box, double x1, double y1, double x2, double y2) {
    for (int i = 0; i <= 64; ++i) {
        const double x = x1 + (x2 - x1) * i / 64, y = y1 + (y2 - y1) * i / 64;
        if (box.left < x && x < box.right && box.top < y && y < box.bottom) return true;
    }
    return false;
}

std::optional<WeldNote> weldNote(const Page& p, const ProfileGeometry& g, double throat,
                                 const std::vector<PaperBox>& taken,
                                 const std::optional<std::array<PrincipalAxis, 2>>& axes) {
    if (!(throat > 0) || !(g.leg > 0)) return std::nullopt;
    const std::string text = "a = " + decimalText(throat, 2) + " mm";
    const double reach = firstChain - 2;
    const PaperBox room{p.X(p.body.left) - reach, p.Y(p.body.top) - reach, p.X(p.body.right) + reach,
                        p.Y(p.body.bottom) + reach};
    for (std::size_t i = 0; i < g.weldCount; ++i) {
        const ProfileWeld& w = g.welds[i];
        if (!w.exists || !g.plates[w.flange].exists) continue;
        const double y = g.height(w.joint);
        const double fromX = p.X(w.face + w.alongFlange * g.leg / 2), fromY = p.Y(y + w.alongWeb() * g.leg / 2);
        const double dx = w.alongFlange, dy = -static_cast<double>(w.alongWeb());  // on the paper
        const double toX = fromX + weldLeader * dx / std::sqrt(2.0), toY = fromY + weldLeader * dy / std::sqrt(2.0);
        WeldNote note{{text, toX + 0.5 * dx, dy > 0 ? toY + textAscent * valueSize : toY - 0.3, valueSize, dx < 0},
                      fromX,
                      fromY,
                      toX,
                      toY};
        const PaperBox box = note.text.box();
        const bool inside =
            room.left <= box.left && box.right <= room.right && room.top <= box.top && box.bottom <= room.bottom;
        const bool onAnAxis = axes && std::any_of(axes->begin(), axes->end(), [&](const PrincipalAxis& a) {
                                  return runsThrough({box.left - 0.5, box.top - 0.5, box.right + 0.5, box.bottom + 0.5},
                                                     a.x1, a.y1, a.x2, a.y2);
                              });
        if (inside && !onAnAxis &&
            std::none_of(taken.begin(), taken.end(), [&](const PaperBox& t) { return box.meets(t, 0.5); }))
            return note;
    }
    return std::nullopt;
}

void writeWeldNote(Document& doc, const WeldNote& note) {
    doc.raw("<g id=\"weld-throat\" stroke=\"" + std::string(outlineColour) + "\" stroke-width=\"0.18\" font-family=\"" +
            std::string(fontFamily) + "\" font-size=\"" + number(valueSize) + "\">\n");
    doc.line(note.fromX, note.fromY, note.toX, note.toY);
    writeLabel(doc, note.text);
    doc.raw("</g>\n");
}

// Where an extension line starts: the outermost edge on the chain's side of
// the plates that reach the coordinate, else the edge of the section's box.
double featureEdge(const ProfileGeometry& g, const Box& body, Side side, double at) {
    // Grows with the size of the section, with a floor for small ones, so that a coordinate lying
    // on a plate's edge still counts as reaching it after rounding.
    const double tolerance = 1e-9 * std::max({std::abs(body.left), std::abs(body.right), std::abs(body.top), 1.0});
    std::optional<double> edge;
    for (std::size_t i = 0; i < g.plateCount; ++i) {
        const ProfilePlate& plate = g.plates[i];
        if (!plate.exists) continue;
        const double bottom = g.height(plate.bottom), top = g.height(plate.top);
        if (side == Side::Left) {
            if (at < bottom - tolerance || at > top + tolerance) continue;
            edge = std::min(edge.value_or(plate.left), plate.left);
        } else {
            // For a row only plates whose width covers the coordinate count. If the top flange
            // spans ±100 and the bottom flange ±75, a line for x = 100 below the section starts at
            // the underside of the top flange, because the bottom flange does not reach that far.
            if (at < plate.left - tolerance || at > plate.right + tolerance) continue;
            edge = side == Side::Above ? std::max(edge.value_or(top), top) : std::min(edge.value_or(bottom), bottom);
        }
    }
    if (edge) return *edge;
    return side == Side::Left ? body.left : side == Side::Above ? body.top : body.bottom;
}

// The values of the chains as the DXF views place theirs, measured in
// DejaVu Sans.
constexpr DimensionTextStyle valueStyle{.height = valueSize,
                                        .offset = lineToText,
                                        .below = textDescent * valueSize,
                                        .above = textAscent * valueSize,
                                        .tickAlong = tick,
                                        .tickAcross = tick,
                                        .clearance = tick + 0.3,
                                        .rowStep = 2 * valueSize};

// The chains on paper at one scale, in millimetres from the body's lower
// left corner, v up: their lines with the texts placed, the extension lines,
// and the box of everything they draw.
struct ChainLayout {
    std::vector<DimensionLine> lines;
    std::vector<std::string> texts;
    std::vector<Side> sides;
    std::vector<PlacedText> placed;
    std::vector<LayoutSegment> extensions;
    LayoutBox extent;
};

ChainLayout layOutChains(const ProfileGeometry& g, const Box& body, double scale, const std::vector<Chain>& chains,
                         std::vector<LayoutBox> obstacles) {
    const double width = (body.right - body.left) * scale, height = (body.top - body.bottom) * scale;
    const auto u = [&](double x) { return (x - body.left) * scale; };
    const auto v = [&](double y) { return (y - body.bottom) * scale; };
    const auto lineAt = [&](const Chain& c) {
        const double away = firstChain + c.order * chainStep;
        return c.side == Side::Above ? height + away : -away;
    };
    ChainLayout layout;
    // Extension lines, the outer chains first so that a point both chains of
    // a side share gets one line, out to the outer chain.
    std::vector<std::array<double, 2>> extended;  // side, coordinate
    std::vector<const Chain*> outerFirst;
    for (const Chain& c : chains) outerFirst.push_back(&c);
    std::stable_sort(outerFirst.begin(), outerFirst.end(),
                     [](const Chain* a, const Chain* b) { return a->order > b->order; });
    for (const Chain* c : outerFirst) {
        const double at = lineAt(*c);
        for (const Segment& s : c->segments) {
            for (double point : {s.from, s.to}) {
                const double side = static_cast<double>(c->side);
                const bool done = std::any_of(extended.begin(), extended.end(), [&](const auto& e) {
                    return e[0] == side && std::abs(e[1] - point) * scale < 1e-6;
                });
                if (done) continue;
                extended.push_back({side, point});
                const double edge = featureEdge(g, body, c->side, point);
                switch (c->side) {
                    case Side::Above:
                        layout.extensions.push_back(
                            {u(point), v(edge) + extensionGap, u(point), at + extensionOvershoot});
                        break;
                    case Side::Below:
                        layout.extensions.push_back(
                            {u(point), v(edge) - extensionGap, u(point), at - extensionOvershoot});
                        break;
                    case Side::Left:
                        layout.extensions.push_back(
                            {u(edge) - extensionGap, v(point), at - extensionOvershoot, v(point)});
                        break;
                }
            }
        }
    }
    for (const Chain& c : chains) {
        for (const Segment& s : c.segments) {
            const bool row = c.side != Side::Left;
            const std::string text = s.value == 0 ? std::string() : dimensionValueText(s.value);
            layout.lines.push_back({.row = row,
                                    .from = row ? u(s.from) : v(s.from),
                                    .to = row ? u(s.to) : v(s.to),
                                    .at = lineAt(c),
                                    .textWidth = textWidth(text, valueSize)});
            layout.texts.push_back(text);
            layout.sides.push_back(c.side);
        }
    }
    for (const LayoutSegment& e : layout.extensions)
        obstacles.push_back({std::min(e.u1, e.u2), std::min(e.v1, e.v2), std::max(e.u1, e.u2), std::max(e.v1, e.v2)});
    const LayoutBox outline{0, 0, width, height};
    layout.placed = placeDimensionTexts(layout.lines, outline, obstacles, valueStyle);
    layout.extent = outline;
    for (const LayoutBox& o : obstacles) layout.extent.add(o);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const DimensionLine& line = layout.lines[i];
        layout.extent.add(endMarkBox(line, line.from, valueStyle));
        layout.extent.add(endMarkBox(line, line.to, valueStyle));
        layout.extent.add(dimensionTextBox(line, layout.placed[i], valueStyle));
    }
    return layout;
}

// The margins that hold the chains' layout and the axes' names.
Margins marginsFor(const ChainLayout& layout, double width, double height) {
    const double side = axisOverhang + 2 * labelSize;
    const LayoutBox& e = layout.extent;
    return {std::max(-e.u0 + pageEdge, side), std::max(e.u1 - width + pageEdge, side),
            captionBand + std::max(e.v1 - height + pageEdge, side), std::max(-e.v0 + pageEdge, side)};
}

void writeChains(Document& doc, const ChainLayout& layout) {
    const Page& p = doc.page();
    doc.raw("<g id=\"dimensions\" fill=\"none\" stroke=\"" + std::string(dimensionColour) +
            "\" stroke-width=\"0.18\">\n");
    for (const LayoutSegment& e : layout.extensions)
        doc.line(p.paperX(e.u1), p.paperY(e.v1), p.paperX(e.u2), p.paperY(e.v2));
    // The chains, a stroke at each point (once where two segments meet).
    std::vector<std::array<double, 3>> stroked;  // row, at, point
    for (const DimensionLine& line : layout.lines) {
        const auto paper = [&](double along, double across) {
            return line.row ? std::array{p.paperX(along), p.paperY(across)}
                            : std::array{p.paperX(across), p.paperY(along)};
        };
        const auto [x1, y1] = paper(line.from, line.at);
        const auto [x2, y2] = paper(line.to, line.at);
        doc.line(x1, y1, x2, y2);
        for (double point : {line.from, line.to}) {
            const std::array<double, 3> key{line.row ? 1.0 : 0.0, line.at, point};
            if (std::find(stroked.begin(), stroked.end(), key) != stroked.end()) continue;
            stroked.push_back(key);
            const auto [x, y] = paper(point, line.at);
            doc.line(x - tick, y + tick, x + tick, y - tick);
        }
    }
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (!layout.placed[i].stepped || !layout.lines[i].hasText()) continue;
        const LayoutSegment l = textLeader(layout.lines[i], layout.placed[i], valueStyle);
        doc.line(p.paperX(l.u1), p.paperY(l.v1), p.paperX(l.u2), p.paperY(l.v2));
    }
    doc.raw("</g>\n<g id=\"dimension-values\" fill=\"" + std::string(dimensionColour) + "\" font-family=\"" +
            std::string(fontFamily) + "\" font-size=\"" + number(valueSize) + "\">\n");
    // Each value where the layout puts it: on its baseline, centred along it.
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const DimensionLine& line = layout.lines[i];
        if (!line.hasText()) continue;
        const PlacedText& placed = layout.placed[i];
        const double sign = line.to >= line.from ? 1.0 : -1.0;
        const double up = line.row ? sign : -sign;
        const double centre = (line.from + line.to) / 2 + sign * placed.shift.along;
        const double baseline = line.at + up * (lineToText + placed.shift.across);
        if (line.row)
            doc.centredText(layout.texts[i], p.paperX(centre), p.paperY(baseline), false);
        else
            doc.centredText(layout.texts[i], p.paperX(baseline), p.paperY(centre), true);
    }
    doc.raw("</g>\n");
}

bool finite(double v) { return std::isfinite(v); }

}  // namespace

void appendXmlText(std::string& out, std::string_view text) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            switch (lead) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default:
                    if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                        out += replacement;
                    else
                        out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        // A sequence read whole and checked, which XML also refuses as U+FFFE
        // or U+FFFF; a byte that begins no such sequence is replaced alone.
        const codec::Utf8Character c = codec::readUtf8Character(text, i);
        if (c.wellFormed && c.code != 0xFFFE && c.code != 0xFFFF) {
            out.append(text.substr(i, c.length));
            i += c.length;
        } else {
            out += replacement;
            ++i;
        }
    }
}

std::optional<std::string> svgSection(const SvgSectionInput& input) {
    const ProfileGeometry g = section::profileGeometry(input.dimensions);
    const std::vector<Chain> chains = sectionChains(input.dimensions.family, section::lettersOf(input.dimensions));
    const section::SectionProperties& properties = input.properties;

    std::optional<Box> plates;
    for (std::size_t i = 0; i < g.plateCount; ++i) {
        const ProfilePlate& plate = g.plates[i];
        if (!plate.exists) continue;
        if (!plates) plates = Box{plate.left, g.height(plate.bottom), plate.left, g.height(plate.bottom)};
        plates->add(plate.left, g.height(plate.bottom));
        plates->add(plate.right, g.height(plate.top));
    }
    if (!plates) return std::nullopt;
    Page page;
    page.body = *plates;
    std::optional<std::array<double, 2>> centroid, shearCentre;
    const double gx = properties[Property::Xg], gy = properties[Property::Yg];
    if (finite(gx) && finite(gy)) {
        centroid = {gx, gy};
        page.body.add(gx, gy);
    }
    const double cx = properties[Property::XcT], cy = properties[Property::YcT];
    if (section::showsShearCentre(input.type, input.dimensions) && finite(cx) && finite(cy)) {
        shearCentre = {cx, cy};
        page.body.add(cx, cy);
    }
    const double bodyWidth = page.body.right - page.body.left, bodyHeight = page.body.top - page.body.bottom;
    if (!(bodyWidth > 0 && bodyHeight > 0 && finite(bodyWidth) && finite(bodyHeight))) return std::nullopt;

    // The largest standard scale at which the picture, its chains and their
    // texts laid out at that scale, fits the page.
    const Margins least = chainMargins(chains);
    const double fit = std::min((svgMaxWidth - least.left - least.right) / bodyWidth,
                                (svgMaxHeight - least.top - least.bottom) / bodyHeight);
    if (!(fit > 0 && finite(fit))) return std::nullopt;
    page.scale = standardScale(fit);
    ChainLayout layout;
    const double alpha = properties[Property::alpha];
    for (int attempt = 0; attempt < 40; ++attempt) {
        // The axes' names, from the body's lower left corner: no value
        // stands on them.
        std::vector<LayoutBox> names;
        if (centroid && finite(alpha)) {
            Page unplaced = page;
            unplaced.margins = {};
            for (const PrincipalAxis& a : principalAxes(unplaced, gx, gy, alpha)) {
                const PaperBox b = a.name.box();
                const double top = bodyHeight * page.scale;
                names.push_back({b.left, top - b.bottom, b.right, top - b.top});
            }
        }
        layout = layOutChains(g, page.body, page.scale, chains, names);
        page.margins = marginsFor(layout, bodyWidth * page.scale, bodyHeight * page.scale);
        page.width = page.margins.left + bodyWidth * page.scale + page.margins.right;
        page.height = page.margins.top + bodyHeight * page.scale + page.margins.bottom;
        if (page.width <= svgMaxWidth && page.height <= svgMaxHeight) break;
        page.scale = standardScale(page.scale * (1 - 1e-6));
    }

    std::array<PaperText, 2> labels{};
    std::vector<PaperBox> taken;
    for (std::size_t i = 0; i < g.plateCount; ++i) {
        const ProfilePlate& plate = g.plates[i];
        if (!plate.exists) continue;
        taken.push_back({page.X(std::min(plate.left, plate.right)), page.Y(g.height(plate.top)),
                         page.X(std::max(plate.left, plate.right)), page.Y(g.height(plate.bottom))});
    }
    for (const LayoutSegment& e : layout.extensions)
        taken.push_back({std::min(page.paperX(e.u1), page.paperX(e.u2)), std::min(page.paperY(e.v1), page.paperY(e.v2)),
                         std::max(page.paperX(e.u1), page.paperX(e.u2)),
                         std::max(page.paperY(e.v1), page.paperY(e.v2))});
    std::optional<std::array<PrincipalAxis, 2>> axes;
    if (centroid && finite(alpha)) axes = principalAxes(page, gx, gy, alpha);
    if (centroid) {
        const double x = page.X(gx), y = page.Y(gy);
        std::optional<std::array<double, 2>> shearCentreOnPaper;
        if (shearCentre) shearCentreOnPaper = std::array{page.X(cx), page.Y(cy)};
        std::vector<PaperBox> names;
        if (axes)
            for (const PrincipalAxis& a : *axes) names.push_back(a.name.box());
        labels = centreLabels(x, y, shearCentreOnPaper, names);
        taken.insert(taken.end(), names.begin(), names.end());
        taken.push_back(markBox(x, y, centroidRadius));
        taken.push_back(labels[0].box());
        if (shearCentreOnPaper) {
            taken.push_back(markBox(page.X(cx), page.Y(cy), 1.6 * shearCentreRadius));
            taken.push_back(labels[1].box());
        }
    }
    const double throat = input.dimensions.get(section::Dimension::Throat);
    const std::optional<WeldNote> note = weldNote(page, g, throat, taken, axes);

    std::string caption(input.name);
    if (!caption.empty()) caption += ", ";
    caption += "type " + std::to_string(input.type) + ", scale " + scaleText(page.scale) + ", millimetres";
    if (!note && throat > 0 && g.leg > 0) caption += ", weld throat a = " + decimalText(throat, 2) + " mm";
    const double captionWidth = textWidth(caption, captionSize) + 4;
    if (page.width < captionWidth) {
        page.margins.right += std::min(captionWidth, svgMaxWidth) - page.width;
        page.width = std::min(captionWidth, svgMaxWidth);
    }

    Document doc(page);
    doc.raw("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
    doc.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + number(page.width) +
            "mm\" height=\"" + number(page.height) + "mm\" viewBox=\"0 0 " + number(page.width) + ' ' +
            number(page.height) + "\">\n<title>");
    if (input.name.empty())
        doc.raw("Section of type " + std::to_string(input.type));
    else
        appendXmlText(doc.text(), input.name);
    doc.raw("</title>\n<desc>Cross-section of a welded profile of type " + std::to_string(input.type) + ", scale " +
            scaleText(page.scale) + "; dimensions in millimetres.</desc>\n");
    doc.raw("<rect x=\"0\" y=\"0\"");
    doc.attribute("width", page.width);
    doc.attribute("height", page.height);
    doc.raw(" fill=\"#ffffff\"/>\n");
    writePlates(doc, g);
    writeWelds(doc, g);
    if (axes) writeAxes(doc, *axes);
    writeMarks(doc, centroid, shearCentre, labels);
    if (note) writeWeldNote(doc, *note);
    writeChains(doc, layout);
    doc.raw("<text id=\"caption\" x=\"2\"");
    doc.attribute("y", captionSize + 1.5);
    doc.raw(" font-family=\"" + std::string(fontFamily) + "\"");
    doc.attribute("font-size", captionSize);
    doc.raw(">");
    appendXmlText(doc.text(), caption);
    doc.raw("</text>\n</svg>\n");
    return std::move(doc.text());
}

}  // namespace lomi::output
