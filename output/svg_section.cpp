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
constexpr double textOutside = 9;  // beyond the outermost chain, for its values
constexpr double axisOverhang = 4;
constexpr double extensionGap = 1;  // left open between the section and an extension line
constexpr double extensionOvershoot = 1.5;
constexpr double tick = 1.25;        // half the 45-degree stroke at each point of a chain
constexpr double lineToText = 1;     // from a chain to the baseline of its values
constexpr double textWidth = 0.6;    // of a character, in font sizes
constexpr double textPadding = 0.6;  // kept free between two values of one chain

constexpr std::string_view fontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr std::string_view plateFill = "#c8c8c8";
constexpr std::string_view weldFill = "#6e6e6e";
constexpr std::string_view outlineColour = "#000000";
constexpr std::string_view dimensionColour = "#1a4f9c";
constexpr std::string_view axisColour = "#c00000";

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

int chainsOn(const std::vector<Chain>& chains, Side side) {
    int count = 0;
    for (const Chain& c : chains) count = std::max(count, c.side == side ? c.order + 1 : 0);
    return count;
}

// ---------------------------------------------------------------------------
// The page

struct Box {
    double left, bottom, right, top;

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
};

Margins marginsFor(const std::vector<Chain>& chains) {
    const auto room = [&](Side side) { return firstChain + (chainsOn(chains, side) - 1) * chainStep; };
    return {room(Side::Left) + textOutside, axisOverhang + 2 * labelSize, captionBand + room(Side::Above) + textOutside,
            room(Side::Below) + extensionOvershoot + 2};
}

// The largest scale of 1, 2 or 5 times a power of ten that is not above `fit`.
double standardScale(double fit) {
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
    explicit Document(const Page& page) : page_(page) {}

    std::string& text() { return out_; }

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
        if (!w.exists || !g.plates[w.flange].exists || !(g.leg > 0)) continue;
        const double y = g.height(w.joint);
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
    double low = -1e300, high = 1e300;
    const auto slab = [&](double origin, double direction, double from, double to) {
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

// The principal axes u (at alpha) and v through the centroid, out to a little
// beyond the section, each named at its positive end.
void writeAxes(Document& doc, double gx, double gy, double alpha) {
    const Page& p = doc.page();
    const double overhang = axisOverhang / p.scale;
    const Box reach{p.body.left - overhang, p.body.bottom - overhang, p.body.right + overhang, p.body.top + overhang};
    doc.raw("<g id=\"axes\" fill=\"none\" stroke=\"" + std::string(axisColour) +
            "\" stroke-width=\"0.25\" stroke-dasharray=\"6 1.5 1 1.5\">\n");
    struct Axis {
        std::string_view name;
        double dx, dy;
        Clipped line;
    };
    std::array<Axis, 2> axes{
        {{"u", std::cos(alpha), std::sin(alpha), {}}, {"v", -std::sin(alpha), std::cos(alpha), {}}}};
    for (Axis& a : axes) {
        a.line = clipToBox(gx, gy, a.dx, a.dy, reach);
        doc.line(p.X(a.line.x1), p.Y(a.line.y1), p.X(a.line.x2), p.Y(a.line.y2));
    }
    doc.raw("</g>\n<g id=\"axis-names\" fill=\"" + std::string(axisColour) + "\" font-family=\"" +
            std::string(fontFamily) + "\" font-size=\"" + number(labelSize) + "\" font-style=\"italic\">\n");
    for (const Axis& a : axes) {
        // Beside the end, on the outer side, the letter's middle on the line.
        const double x = p.X(a.line.x2) + 1.2 * a.dx, y = p.Y(a.line.y2) - 1.2 * a.dy;
        doc.raw("<text");
        doc.attribute("x", x + (a.dx >= 0 ? 0.3 : -0.3));
        doc.attribute("y", y + 0.35 * labelSize);
        doc.raw(a.dx >= 0 ? ">" : " text-anchor=\"end\">");
        doc.raw(a.name);
        doc.raw("</text>\n");
    }
    doc.raw("</g>\n");
}

// The centroid as a circle with two opposite quarters filled; the shear
// centre as a circle with a cross.
void writeMarks(Document& doc, std::optional<std::array<double, 2>> centroid,
                std::optional<std::array<double, 2>> shearCentre) {
    const Page& p = doc.page();
    doc.raw("<g id=\"marks\" stroke=\"" + std::string(outlineColour) + "\" stroke-width=\"0.25\" font-family=\"" +
            std::string(fontFamily) + "\" font-size=\"" + number(labelSize) + "\">\n");
    if (centroid) {
        const double x = p.X((*centroid)[0]), y = p.Y((*centroid)[1]), r = 1.6;
        doc.raw("<circle fill=\"#ffffff\"");
        doc.attribute("cx", x);
        doc.attribute("cy", y);
        doc.attribute("r", r);
        doc.raw("/>\n<path fill=\"" + std::string(outlineColour) + "\" d=\"M" + number(x) + ' ' + number(y) + " H" +
                number(x + r) + " A" + number(r) + ' ' + number(r) + " 0 0 0 " + number(x) + ' ' + number(y - r) +
                " Z M" + number(x) + ' ' + number(y) + " H" + number(x - r) + " A" + number(r) + ' ' + number(r) +
                " 0 0 0 " + number(x) + ' ' + number(y + r) + " Z\"/>\n");
        doc.raw("<text stroke=\"none\" fill=\"" + std::string(outlineColour) + "\"");
        doc.attribute("x", x + 2.2);
        doc.attribute("y", y + 2.2 + 0.7 * labelSize);
        doc.raw(">G</text>\n");
    }
    if (shearCentre) {
        const double x = p.X((*shearCentre)[0]), y = p.Y((*shearCentre)[1]), r = 1.4;
        doc.raw("<circle fill=\"none\"");
        doc.attribute("cx", x);
        doc.attribute("cy", y);
        doc.attribute("r", r);
        doc.raw("/>\n");
        doc.line(x - 1.6 * r, y, x + 1.6 * r, y);
        doc.line(x, y - 1.6 * r, x, y + 1.6 * r);
        doc.raw("<text stroke=\"none\" fill=\"" + std::string(outlineColour) + "\"");
        doc.attribute("x", x + 2.2);
        doc.attribute("y", y - 2.2);
        doc.raw(">CT</text>\n");
    }
    doc.raw("</g>\n");
}

// Where an extension line starts: the outermost edge on the chain's side of
// the plates that reach the coordinate, else the edge of the section's box.
double featureEdge(const ProfileGeometry& g, const Box& body, Side side, double at) {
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
            if (at < plate.left - tolerance || at > plate.right + tolerance) continue;
            edge = side == Side::Above ? std::max(edge.value_or(top), top) : std::min(edge.value_or(bottom), bottom);
        }
    }
    if (edge) return *edge;
    return side == Side::Left ? body.left : side == Side::Above ? body.top : body.bottom;
}

// Paper position of a chain's line: y of a row, x of the column.
double chainLine(const Page& p, const Chain& c) {
    const double away = firstChain + c.order * chainStep;
    switch (c.side) {
        case Side::Above: return p.Y(p.body.top) - away;
        case Side::Below: return p.Y(p.body.bottom) + away;
        case Side::Left: return p.X(p.body.left) - away;
    }
    return 0;
}

void writeChains(Document& doc, const ProfileGeometry& g, const std::vector<Chain>& chains) {
    const Page& p = doc.page();
    doc.raw("<g id=\"dimensions\" fill=\"none\" stroke=\"" + std::string(dimensionColour) +
            "\" stroke-width=\"0.18\">\n");
    // Extension lines, the outer chains first so that a point both chains of a
    // side share gets one line, out to the outer chain.
    std::vector<std::array<double, 2>> extended;  // side, coordinate
    std::vector<const Chain*> outerFirst;
    for (const Chain& c : chains) outerFirst.push_back(&c);
    std::stable_sort(outerFirst.begin(), outerFirst.end(),
                     [](const Chain* a, const Chain* b) { return a->order > b->order; });
    for (const Chain* c : outerFirst) {
        const double at = chainLine(p, *c);
        for (const Segment& s : c->segments) {
            if (s.from == s.to) continue;
            for (double point : {s.from, s.to}) {
                const double side = static_cast<double>(c->side);
                const bool done = std::any_of(extended.begin(), extended.end(), [&](const auto& e) {
                    return e[0] == side && std::abs(e[1] - point) * p.scale < 1e-6;
                });
                if (done) continue;
                extended.push_back({side, point});
                const double edge = featureEdge(g, p.body, c->side, point);
                switch (c->side) {
                    case Side::Above:
                        doc.line(p.X(point), p.Y(edge) - extensionGap, p.X(point), at - extensionOvershoot);
                        break;
                    case Side::Below:
                        doc.line(p.X(point), p.Y(edge) + extensionGap, p.X(point), at + extensionOvershoot);
                        break;
                    case Side::Left:
                        doc.line(p.X(edge) - extensionGap, p.Y(point), at - extensionOvershoot, p.Y(point));
                        break;
                }
            }
        }
    }
    // The chains, a stroke at each point (once where two segments meet).
    for (const Chain& c : chains) {
        const double at = chainLine(p, c);
        std::vector<double> stroked;
        for (const Segment& s : c.segments) {
            if (s.from == s.to) continue;
            const bool column = c.side == Side::Left;
            if (column)
                doc.line(at, p.Y(s.from), at, p.Y(s.to));
            else
                doc.line(p.X(s.from), at, p.X(s.to), at);
            for (double point : {s.from, s.to}) {
                if (std::find(stroked.begin(), stroked.end(), point) != stroked.end()) continue;
                stroked.push_back(point);
                if (column)
                    doc.line(at - tick, p.Y(point) + tick, at + tick, p.Y(point) - tick);
                else
                    doc.line(p.X(point) - tick, at + tick, p.X(point) + tick, at - tick);
            }
        }
    }
    doc.raw("</g>\n<g id=\"dimension-values\" fill=\"" + std::string(dimensionColour) + "\" font-family=\"" +
            std::string(fontFamily) + "\" font-size=\"" + number(valueSize) + "\">\n");
    // The values over their segments; a value that would run into the one
    // before it on its chain goes one line further out.
    for (const Chain& c : chains) {
        const double at = chainLine(p, c);
        std::array<std::optional<double>, 2> lastEnd{};  // of each of the two lines of values
        for (const Segment& s : c.segments) {
            if (s.from == s.to || s.value == 0) continue;
            const std::string value = dimensionValueText(s.value);
            const double half = 0.5 * static_cast<double>(value.size()) * textWidth * valueSize + textPadding;
            // Along the chain, increasing as the coordinate does.
            const double middle = c.side == Side::Left ? -p.Y(0.5 * (s.from + s.to)) : p.X(0.5 * (s.from + s.to));
            std::size_t level = 0;
            if (lastEnd[0] && *lastEnd[0] > middle - half) level = lastEnd[1] && *lastEnd[1] > middle - half ? 0 : 1;
            lastEnd[level] = middle + half;
            const double offset = lineToText + static_cast<double>(level) * (valueSize + 0.5);
            if (c.side == Side::Left)
                doc.centredText(value, at - offset, -middle, true);
            else
                doc.centredText(value, middle, at - offset, false);
        }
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

    page.margins = marginsFor(chains);
    const double fit = std::min((svgMaxWidth - page.margins.left - page.margins.right) / bodyWidth,
                                (svgMaxHeight - page.margins.top - page.margins.bottom) / bodyHeight);
    if (!(fit > 0 && finite(fit))) return std::nullopt;
    page.scale = standardScale(fit);

    std::string caption(input.name);
    if (!caption.empty()) caption += ", ";
    caption += "type " + std::to_string(input.type) + ", scale " + scaleText(page.scale) + ", millimetres";
    // Room for the caption, counted in bytes: never narrower than its characters.
    const double captionWidth = static_cast<double>(caption.size()) * textWidth * captionSize + 4;
    page.width = page.margins.left + bodyWidth * page.scale + page.margins.right;
    if (page.width < captionWidth) {
        page.margins.right += std::min(captionWidth, svgMaxWidth) - page.width;
        page.width = std::min(captionWidth, svgMaxWidth);
    }
    page.height = page.margins.top + bodyHeight * page.scale + page.margins.bottom;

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
    const double alpha = properties[Property::alpha];
    if (centroid && finite(alpha)) writeAxes(doc, gx, gy, alpha);
    writeMarks(doc, centroid, shearCentre);
    writeChains(doc, g, chains);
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
