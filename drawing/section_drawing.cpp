// Section drawings of the three families: one common routine over the
// profile's geometry (its plates and the welds that fit) and the dimension
// lines that each family describes as plain data.
#include "drawing/section_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

#include "drawing/primitives.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screens.h"
#include "graphics/stroke_font.h"
#include "section/families.h"
#include "section/geometry.h"

namespace lomi::drawing {

using graphics::layout;
using graphics::nearestInt;
using section::Dimension;
using section::DimensionLetters;
using section::Family;
using section::Level;
using section::PlateRole;

namespace {

constexpr double quarterTurn = 1.570796326794895;
// Longer profile names are cut to this many characters under the drawing.
constexpr std::size_t nameShown = 20;

// A plate as x range and depth range below the top of the section.
struct PlateBox {
    // Depths grow downward, so bottom is the larger one; centroidOf relies on this for positive
    // areas.
    double left = 0, right = 0, top = 0, bottom = 0;
    // The top flange of P3 and P4 has its left edge placed from the offset
    // rounded to whole millimetres, so thumbnails and editor drawings agree.
    bool roundedLeftEdge = false;
};

// Weld corners as (x, depth), the right-angle corner second.
struct WeldCorners {
    std::array<double, 3> x{};
    std::array<double, 3> depth{};
};

// The geometry as the drawing paints it: in depths below the top, the
// flanges before the webs, only the plates and welds that exist.
struct SectionShape {
    double totalHeight = 0;
    // Full reach of the plates; it sets the scale, so the whole section is considered even when
    // centring uses less.
    double scaleWidth = 0;
    // Differs from scaleWidth only for P3, where it ends at the right end of the top flange.
    double centringWidth = 0;
    double left = 0;             // the leftmost plate edge: where the centred width starts
    bool negativeWidth = false;  // a plate of negative width: nothing to scale
    // The first plateCount entries are valid and stand in painting order.
    std::array<PlateBox, section::maxPlates> plates{};
    int plateCount = 0;
    std::array<WeldCorners, section::maxWelds> welds{};
    int weldCount = 0;
};

constexpr std::array<PlateRole, 4> paintingOrder{PlateRole::TopFlange, PlateRole::BottomFlange, PlateRole::Web,
                                                 PlateRole::SecondWeb};

// Turns the levels and plates of the geometry into boxes and triangles once, so that scaling,
// centroid, fills and outlines all work from the same numbers. It does not judge the sizes itself;
// callers ask placeable before they scale.
SectionShape shapeOf(const section::ProfileGeometry& g) {
    SectionShape shape;
    shape.totalHeight = g.depth(Level::Base);
    // Scaled on the reach of its plates from the leftmost edge to the
    // rightmost, the one the DXF views are placed by; centred on it too,
    // except that P3 is centred from there to its top flange's right end, so
    // a bottom flange reaching further right leaves it off-centre (as long as
    // it stays inside the viewport).
    const section::ProfileExtent extent = section::profileExtent(g);
    const double topFlangeEnd = g.plate(PlateRole::TopFlange).right;
    shape.left = extent.left;
    shape.scaleWidth = extent.width();
    shape.centringWidth = (g.family == Family::P3 ? topFlangeEnd : extent.right) - extent.left;
    shape.negativeWidth = false;
    // Looks at every plate of the geometry, including those that do not exist, so one reversed
    // range is enough to reject the drawing.
    for (std::size_t i = 0; i < g.plateCount; ++i) shape.negativeWidth |= g.plates[i].right < g.plates[i].left;
    for (PlateRole role : paintingOrder) {
        // Asked before plate(role) because the families differ in their plates; exists then drops
        // a plate the family has but these dimensions leave out.
        if (!g.hasPlate(role)) continue;
        const section::ProfilePlate& p = g.plate(role);
        if (!p.exists) continue;
        const bool rounded = role == PlateRole::TopFlange && g.family != Family::P2;
        shape.plates[shape.plateCount++] = {p.left, p.right, g.depth(p.top), g.depth(p.bottom), rounded};
    }
    const double s = g.leg;
    for (std::size_t i = 0; i < g.weldCount; ++i) {
        const section::ProfileWeld& w = g.welds[i];
        if (!w.exists) continue;
        const double depth = g.depth(w.joint);
        // The right angle sits at the web face on the joint, with one leg along the flange and one
        // along the web, down from the top joint or up from the bottom one. A leg of 10 at face
        // 70, running left at a top joint of depth 12, gives (60, 12), (70, 12), (70, 22).
        const double flangeEnd = w.alongFlange < 0 ? w.face - s : w.face + s;
        const double webEnd = w.joint == Level::WebTop ? depth + s : depth - s;
        shape.welds[shape.weldCount++] = {{flangeEnd, w.face, w.face}, {depth, depth, webEnd}};
    }
    return shape;
}

SectionShape shapeOf(const section::DimensionSet& dimensions) { return shapeOf(section::profileGeometry(dimensions)); }

// Area-weighted mean of the plate centres and weld centroids, in section
// coordinates (y upward from the bottom).
void centroidOf(const SectionShape& shape, double& xG, double& yG) {
    const double top = shape.totalHeight;
    double area = 0, momentX = 0, momentY = 0;
    for (int i = 0; i < shape.plateCount; ++i) {
        const PlateBox& p = shape.plates[i];
        const double a = (p.right - p.left) * (p.bottom - p.top);
        area += a;
        momentX += a * (p.left + p.right) * 0.5;
        momentY += a * (top - (p.top + p.bottom) * 0.5);
    }
    for (int i = 0; i < shape.weldCount; ++i) {
        const WeldCorners& w = shape.welds[i];
        // Depths become heights above the base here, the same direction in which the plate moments
        // are taken.
        const TriangleCentroid t = rightTriangleCentroid(w.x, {top - w.depth[0], top - w.depth[1], top - w.depth[2]});
        area += t.area;
        momentX += t.area * t.xc;
        momentY += t.area * t.yc;
    }
    // Without any area the quotient is undefined, so the middle of the centred width and of the
    // height is used instead.
    if (area > 0) {
        xG = momentX / area;
        yG = momentY / area;
    } else {
        xG = shape.centringWidth * 0.5;
        yG = top * 0.5;
    }
}

// Screen coordinates are held within this distance of the origin, far
// outside any screen: what lies beyond is clipped as before, and sums of a
// few coordinates stay within int whatever numbers the drawing is given.
constexpr double coordinateLimit = 1 << 20;

// Clamping comes before the conversion to int; the other way round a huge value would already have
// overflowed.
int coordinate(double v) { return nearestInt(std::clamp(v, -coordinateLimit, coordinateLimit)); }
int truncatedCoordinate(double v) {
    // std::clamp lets NaN through, and converting NaN to int is undefined, so it is turned into 0
    // first. Other values lose their fraction toward zero.
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -coordinateLimit, coordinateLimit));
}
// The primitives take 16-bit coordinates. Saturating keeps a far point on its own side: 40000
// becomes 32767, whereas a plain cast would wrap to -25536.
std::int16_t shortCoordinate(int v) {
    return static_cast<std::int16_t>(
        std::clamp(v, int{std::numeric_limits<std::int16_t>::min()}, int{std::numeric_limits<std::int16_t>::max()}));
}

}  // namespace

// x0 and y0 are the pixels of section x = 0 and of the section's top edge; kx and ky are pixels
// per length unit on each axis.
int SectionPlacement::X(double x) const { return coordinate(x0 + x * kx); }
int SectionPlacement::D(double depth) const { return coordinate(y0 + depth * ky); }
// Rounds the length first and truncates the pixel afterwards. With x0 = 100 and kx = 2.5, an x of
// 12.4 becomes 12 and lands on 130, while X gives 131.
int SectionPlacement::roundedX(double x) const { return truncatedCoordinate(x0 + nearestInt(x) * kx); }

namespace {

// Has to hold before placeShape, because fitScale divides by the height or the width. The
// comparisons are written so that NaN fails them too.
bool placeable(const SectionShape& shape) {
    return shape.totalHeight > 0 && shape.scaleWidth > 0 && shape.centringWidth > 0 && !shape.negativeWidth;
}

SectionPlacement placeShape(const SectionShape& shape, const graphics::Rect& viewport) {
    // One scale serves both directions; xs and ys then adapt it to the pixel shape, so the
    // proportions of the section are kept.
    const double s = fitScale(shape.scaleWidth, shape.totalHeight, fillFraction, fillFraction, viewport);
    SectionPlacement map;
    map.kx = layout().xs * s;
    map.ky = layout().ys * s;
    const double w = viewport.x2 - viewport.x1;
    const double h = viewport.y2 - viewport.y1;
    // The left edge may lie at a negative x, so its offset is taken off to get the pixel of x = 0.
    // For a viewport from 100 to 300, kx = 1, centred width 100 and left -20, x0 is 50 + 100 + 20
    // = 170 and the plates start at 150.
    map.x0 = coordinate((w - shape.centringWidth * map.kx) * 0.5 + viewport.x1 - shape.left * map.kx);
    // A bottom flange reaching far right of a P3's top flange can take the
    // off-centre section past the viewport's edge: then it is centred on its
    // whole reach instead.
    const double leftEdge = map.x0 + shape.left * map.kx;
    // Uses the full reach, not the centred width, since it is the overhang of the bottom flange
    // that may leave the viewport.
    const double rightEdge = leftEdge + shape.scaleWidth * map.kx;
    if (leftEdge < viewport.x1 || rightEdge > viewport.x2)
        map.x0 = coordinate((w - shape.scaleWidth * map.kx) * 0.5 + viewport.x1 - shape.left * map.kx);
    // Half the free height above the section: 200 pixels of viewport and 120 of section put the
    // top 40 below viewport.y1.
    map.y0 = coordinate(shape.totalHeight * (-0.5) * map.ky + h * 0.5 + viewport.y1);
    return map;
}

void drawText(std::string_view text, double x, double y, int colour, int textSize) {
    graphics::drawLayoutStrokeText(text, x, y, colour, textSize);
}

void drawWelds(const SectionShape& shape, const SectionPlacement& map) {
    auto& screen = platform::pc();
    const auto& scheme = services::colours();
    for (int i = 0; i < shape.weldCount; ++i) {
        const WeldCorners& w = shape.welds[i];
        std::array<std::int16_t, 3> px{}, py{};
        for (int c = 0; c < 3; ++c) {
            // Goes through the same mapping as the plate edges, so the legs of a weld meet the
            // plates they join.
            px[c] = shortCoordinate(map.X(w.x[c]));
            py[c] = shortCoordinate(map.D(w.depth[c]));
        }
        // The filled triangle first draws its own border in the fill colour, which is what bounds
        // the flood. The outline in the erase colour has to follow, as it would otherwise be
        // painted over.
        screen.setColour(scheme.sectionFill);
        triangle(fill_mode::filled, px[0], py[0], px[1], py[1], px[2], py[2]);
        screen.setColour(scheme.erase);
        triangle(fill_mode::outline, px[0], py[0], px[1], py[1], px[2], py[2]);
    }
}

// Paints from back to front: plate fills, plate outlines, welds, and the centroid mark last so
// that nothing of the body covers it.
void drawBody(const SectionShape& shape, const SectionPlacement& map, double xG, double yG, std::string_view name,
              const graphics::Rect& viewport, int textSize) {
    auto& screen = platform::pc();
    const auto& scheme = services::colours();
    // Only the left edge gets the rounded mapping; right edges are placed by X for every plate.
    auto leftEdge = [&](const PlateBox& p) { return p.roundedLeftEdge ? map.roundedX(p.left) : map.X(p.left); };

    screen.setColour(scheme.sectionFill);
    for (int i = 0; i < shape.plateCount; ++i) {
        const PlateBox& p = shape.plates[i];
        screen.rectangle(platform::Fill::Interior, leftEdge(p), map.D(p.top), map.X(p.right), map.D(p.bottom));
    }
    screen.setColour(scheme.erase);
    // A separate pass, because a plate filled after its neighbour's outline would wipe out the
    // edge they share.
    for (int i = 0; i < shape.plateCount; ++i) {
        const PlateBox& p = shape.plates[i];
        screen.rectangle(platform::Fill::Outline, leftEdge(p), map.D(p.top), map.X(p.right), map.D(p.bottom));
    }
    drawWelds(shape, map);
    // yG is a height above the base, so it is subtracted from the total height to get a depth.
    centroidMark(shortCoordinate(map.X(xG)), shortCoordinate(map.D(shape.totalHeight - yG)), 4);
    drawText(name.substr(0, std::min(name.size(), nameShown)), viewport.x1 + 5, viewport.y2 - 2, scheme.dimensionText,
             textSize);
}

// Adds the results to a body that is already on the screen: shear centre if the type shows one,
// the letter G, the principal axes u and v, the centroid axes x and y, and the reference axes X
// and Y. Nothing is cleared here.
void drawResults(const SectionShape& shape, const SectionPlacement& map, double xG, double yG, float alpha,
                 const graphics::Rect& viewport, int textSize, section::ProfileType type,
                 const section::ProfileRecord* record, const section::DimensionSet& dimensions) {
    const auto& scheme = services::colours();
    const double top = shape.totalHeight;
    // The null test comes first because the coordinates are read from the record; without one the
    // rest is still drawn.
    if (record != nullptr && section::showsShearCentre(type, dimensions)) {
        const int cx = map.X(record->properties[section::Property::XcT]);
        const int cy = map.D(top - record->properties[section::Property::YcT]);
        shearCentreMark(shortCoordinate(cx), shortCoordinate(cy), 5);
        drawText("CT", cx + 7, cy - 7, scheme.accent, textSize);
    }

    platform::pc().setColour(scheme.accent);
    const int gx = map.X(xG), gy = map.D(top - yG);
    drawText("G", gx + 6, gy + 10, scheme.accent, textSize);

    const double w = viewport.x2 - viewport.x1;
    const double halfX = marginFraction * layout().xs * w * 0.5;
    // Also taken from the viewport's width, not its height, so that an axis keeps its apparent
    // length at any angle; only the pixel scale differs.
    const double halfY = marginFraction * w * layout().ys * 0.5;
    const int ax = coordinate(halfX), ay = coordinate(halfY);

    auto axis = [&](int x1, int y1, int x2, int y2, std::string_view label, int labelX, int labelY) {
        // Set for each axis because the marks and labels drawn before may have left another
        // colour.
        platform::pc().setColour(scheme.accent);
        styledLine(x1, y1, x2, y2, line_style::axis);
        drawText(label, labelX, labelY, scheme.accent, textSize);
    };
    // phi is counted counterclockwise with y upward, hence the minus on the screen row of the far
    // end. For phi = 0 the line runs level to the right; a quarter turn later it runs straight up
    // and dx rounds to 0.
    auto principalAxis = [&](double phi, std::string_view label) {
        const int dx = coordinate(std::cos(phi) * halfX);
        const int dy = coordinate(std::sin(phi) * halfY);
        axis(gx - dx, gy + dy, gx + dx, gy - dy, label, gx + dx + 3, gy - dy);
    };
    principalAxis(alpha, "u");
    principalAxis(alpha + quarterTurn, "v");

    // Drawn after u and v, so x and y lie on top where the directions coincide. Both run toward
    // their label, which puts the arrowhead beside it.
    axis(gx - ax, gy, gx + ax, gy, "x", gx + ax + 13, gy);
    axis(gx, gy + ay, gx, gy - ay, "y", gx + 13, gy - ay);

    const int yb = map.D(top);
    // These start at section x = 0 on the base line, which is not the leftmost edge of the section
    // when a plate reaches to negative x.
    axis(map.x0, yb, map.x0 + ax, yb, "X", map.x0 + ax + 6, yb);
    axis(map.x0, yb, map.x0, yb - ay, "Y", map.x0 + 6, yb - ay);
}

// ---------------------------------------------------------------------------
// Dimension lines

constexpr unsigned allTypes = 0x3FE;
// Bit t stands for type t, so types({7, 8}) is 0x180, and allTypes has bits 1 to 9 set.
constexpr unsigned types(std::initializer_list<int> list) {
    unsigned mask = 0;
    for (int t : list) mask |= 1u << t;
    return mask;
}

// The row's label, and the other label some types show in its place.
struct RowLabel {
    // typesShown decides whether the row appears at all; otherLabel replaces label just for the
    // types in otherLabelTypes.
    std::string_view label;
    unsigned typesShown = allTypes;
    std::string_view otherLabel = {};
    unsigned otherLabelTypes = 0;
};

// Rows of each family's dimension table, by row number - 1.
constexpr std::array<RowLabel, 5> labelsP2{{
    {"B"},
    {"F"},
    {"H"},
    {"T"},
    {"W", types({3})},
}};
// The position in the table fixes the row number that geometryP3 switches on and that a caller
// passes to highlight a line, so the order may not change on one side alone. Type 5 shows B and F
// a second time, for the bottom flange.
constexpr std::array<RowLabel, 8> labelsP3{{
    {"B"},
    {"F"},
    {"C", allTypes, "B", types({5})},
    {"S", allTypes, "F", types({5})},
    {"H"},
    {"T"},
    {"W", types({6})},
    {"X", types({6})},
}};
// Type 7 shows rows 1 to 7, labelled B, F, B, S, H, T, T; type 8 adds the distance Z as row 10,
// and type 9 shows all ten.
constexpr std::array<RowLabel, 10> labelsP4{{
    {"B"},
    {"F"},
    {"C", allTypes, "B", types({7})},
    {"S"},
    {"H"},
    {"T"},
    {"L", allTypes, "T", types({7, 8})},
    {"W", types({9})},
    {"X", types({9})},
    {"Z", types({8, 9})},
}};

// A value outside the three families gives an empty span, and linesOf then produces no lines.
std::span<const RowLabel> labelsOf(Family family) {
    switch (family) {
        case Family::P2: return labelsP2;
        case Family::P3: return labelsP3;
        case Family::P4: return labelsP4;
    }
    return {};
}

struct LineGeometry {
    double x1, y1, x2, y2, labelX, labelY;
};

// Vertical and horizontal placement terms shared by the three tables.
struct Terms {
    // Held by reference, so a Terms object may not outlive the placement it was built from.
    const SectionPlacement& map;
    double w, h, totalHeight, ys, textSize;

    // The offsets are fractions of the viewport's margin height. If marginFraction * h is 96, the
    // top line lies 16 pixels above the section and its label 22 above; the bottom line lies 16
    // below and its label 10 below, so both labels sit 6 pixels over their line.
    int topLine() const { return map.y0 - coordinate(marginFraction * h / 6); }
    int topLabel() const { return map.y0 - coordinate(marginFraction * h / 16) - coordinate(marginFraction * h / 6); }
    int bottomLine() const { return map.y0 + coordinate(marginFraction * h / 6 + totalHeight * map.ky); }
    int bottomLabel() const { return map.y0 + coordinate(marginFraction * h * 5 / 48 + totalHeight * map.ky); }
    static int mid(int ya, int yb) { return static_cast<int>((ya + yb) * 0.5); }
    // Lowered by half a letter so that the label of a short vertical line
    // sits beside its middle.
    int midLowered(int ya, int yb) const { return static_cast<int>((ya + yb) * 0.5 - (128.0 / 9.0) * ys / textSize); }
};

LineGeometry horizontal(double x1, double x2, double y, double labelX, double labelY) {
    return {x1, y, x2, y, labelX, labelY};
}
LineGeometry vertical(double x, double y1, double y2, double labelX, double labelY) {
    return {x, y1, x, y2, labelX, labelY};
}

// Returns screen positions, with the section's lengths scaled by the map and small gaps given
// directly in pixels. The top flange starts at x = 0, so m.x0 is its left end.
LineGeometry geometryP2(int row, const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    // A third of the way down the web; rows 4 and 5 share this height, so W and T follow each
    // other on one line.
    const int yT = m.D(d.F + d.H / 3);
    switch (row) {
        case 1: return horizontal(m.x0, m.X(d.B), t.topLine(), m.X(d.B / 2), t.topLabel());
        case 2: {
            const int xF = m.x0 + coordinate(d.B * m.kx + 5);
            return vertical(xF, m.y0, m.D(d.F), xF + 4, t.midLowered(m.y0, m.D(d.F)));
        }
        case 3: {
            // Keeps a quarter of the horizontal margin clear of the web's right face, which lies
            // at W + T.
            const int xH = m.x0 + coordinate(marginFraction * t.w / 4 + (d.W + d.T) * m.kx);
            return vertical(xH, m.D(d.F), m.D(d.F + d.H), xH + 5, Terms::mid(m.D(d.F), m.D(d.F + d.H)));
        }
        // The label stands half a thickness right of the web: W = 70 and T = 10 give a line from
        // 70 to 80 and a label at 85.
        case 4: return horizontal(m.X(d.W), m.X(d.W) + coordinate(d.T * m.kx), yT, m.X(1.5 * d.T + d.W), yT);
        // Row 5, the last of the P2 table; its label sits two pixels above the middle of the line.
        default: return horizontal(m.x0, m.X(d.W), yT, static_cast<int>((m.x0 + m.X(d.W)) * 0.5), yT - 2);
    }
}

// Rows 1 (top flange width), 6 (web thickness) and the offsets W, X are the
// same in P3 and P4.
LineGeometry topWidth(const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    // X is the web's left face and W its distance from the flange's left end, so the flange starts
    // at X - W. X = 60, W = 45, B = 100 give 15 to 115 with the label at 65.
    return horizontal(m.X(d.X - d.W), m.X(d.X - d.W + d.B), t.topLine(), m.X(d.B / 2 - d.W + d.X), t.topLabel());
}
LineGeometry bottomWidth(const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    // The bottom flange starts at x = 0, so its width runs from m.x0 to C.
    return horizontal(m.x0, m.X(d.C), t.bottomLine(), m.X(d.C / 2), t.bottomLabel());
}
LineGeometry webThickness(const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    const int yT = m.D(d.F + d.H / 3);
    return horizontal(m.X(d.X), m.X(d.X) + coordinate(d.T * m.kx), yT, m.X(1.5 * d.T + d.X), yT);
}
LineGeometry topOffset(const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    const int yT = m.D(d.F + d.H / 3);
    // From the flange's left end to the web's left face, at the same height as the web thickness
    // that continues it to the right.
    return horizontal(m.X(d.X - d.W), m.X(d.X), yT, static_cast<int>((m.X(d.X - d.W) + m.X(d.X)) * 0.5), yT - 2);
}
LineGeometry bottomOffset(const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    // Two thirds down the web, since the offset W already occupies the line one third down and the
    // two would overlap.
    const int yX = m.D(d.F + 2 * d.H / 3);
    return horizontal(m.x0, m.X(d.X), yX, m.x0 + coordinate(0.5 * d.X * m.kx - 5), yX - 1);
}

LineGeometry geometryP3(int row, const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    switch (row) {
        case 1: return topWidth(d, t);
        case 2: {
            // Five pixels beyond the top flange's right end, X - W + B; row 4 does the same from
            // the bottom flange's end C.
            const int xF = m.x0 + coordinate((d.X - d.W + d.B) * m.kx + 5);
            return vertical(xF, m.y0, m.D(d.F), xF + 4, t.midLowered(m.y0, m.D(d.F)));
        }
        case 3: return bottomWidth(d, t);
        case 4: {
            const int xS = m.x0 + coordinate(d.C * m.kx + 5);
            const int ya = m.D(d.F + d.H), yb = m.D(d.F + d.H + d.S);
            return vertical(xS, ya, yb, xS + 4, t.midLowered(ya, yb));
        }
        case 5: {
            // Measured from the web's right face X + T, leaving a quarter of the horizontal margin
            // between them.
            const int xH = m.x0 + coordinate(marginFraction * t.w / 4 + (d.X + d.T) * m.kx);
            return vertical(xH, m.D(d.F), m.D(d.F + d.H), xH + 5, Terms::mid(m.D(d.F), m.D(d.F + d.H)));
        }
        case 6: return webThickness(d, t);
        case 7: return topOffset(d, t);
        // Row 8, the only one left in the P3 table.
        default: return bottomOffset(d, t);
    }
}

LineGeometry geometryP4(int row, const DimensionLetters& d, const Terms& t) {
    const SectionPlacement& m = t.map;
    // The three vertical dimensions share one column right of everything.
    const int xR = std::max(m.x0 + coordinate(d.C * m.kx + 5), m.x0 + coordinate((d.X - d.W + d.B) * m.kx + 5));
    // X + T + Z + L is the right face of the second web, so the height line stays clear of both
    // webs.
    const int xH = m.x0 + coordinate(marginFraction * t.w / 4 + (d.T + d.L + d.Z + d.X) * m.kx);
    // The column takes the farther of the flange ends and the web clearance, so F, H and S line up
    // above one another whichever part reaches furthest.
    const int xV = std::max(xR, xH);
    const int yT = m.D(d.F + d.H / 3);
    const int yX = m.D(d.F + 2 * d.H / 3);
    switch (row) {
        case 1: return topWidth(d, t);
        case 2: return vertical(xV, m.y0, m.D(d.F), xV + 4, t.midLowered(m.y0, m.D(d.F)));
        case 3: return bottomWidth(d, t);
        case 4: {
            const int ya = m.D(d.F + d.H), yb = m.D(d.F + d.H + d.S);
            return vertical(xV, ya, yb, xV + 4, t.midLowered(ya, yb));
        }
        case 5: return vertical(xV, m.D(d.F), m.D(d.F + d.H), xV + 5, Terms::mid(m.D(d.F), m.D(d.F + d.H)));
        case 6: return webThickness(d, t);
        case 7: {
            // Left face of the second web: past the offset X, the first web T and the distance Z.
            const int start = m.X(d.T + d.Z + d.X);
            return horizontal(start, start + coordinate(d.L * m.kx), yT, m.X(1.5 * d.L + d.T + d.L + d.Z + d.X), yT);
        }
        case 8: return topOffset(d, t);
        case 9: return bottomOffset(d, t);
        default: {
            // Spans the gap between the webs, from the right face of the first to the left face of
            // the second.
            const int a = m.X(d.T + d.X), b = m.X(d.T + d.Z + d.X);
            return horizontal(a, b, yX, coordinate((a + b) * 0.5) - 5, yX - 1);
        }
    }
}

LineGeometry geometryOf(Family family, int row, const DimensionLetters& d, const Terms& t) {
    switch (family) {
        case Family::P2: return geometryP2(row, d, t);
        case Family::P3: return geometryP3(row, d, t);
        case Family::P4: return geometryP4(row, d, t);
    }
    return {};
}

// Computes positions without drawing, so the lines that dimensionLines hands out and those
// drawSection paints come from the same code. Callers have checked that the type belongs to the
// family and that the shape can be scaled.
DimensionLines linesOf(const SectionShape& shape, const SectionPlacement& map, const section::DimensionSet& dimensions,
                       const graphics::Rect& viewport, int textSize, section::ProfileType type) {
    DimensionLines result;
    const DimensionLetters d = section::lettersOf(dimensions);
    const Terms terms{map,
                      static_cast<double>(viewport.x2 - viewport.x1),
                      static_cast<double>(viewport.y2 - viewport.y1),
                      shape.totalHeight,
                      layout().ys,
                      static_cast<double>(textSize)};
    const auto labels = labelsOf(dimensions.family);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const RowLabel& row = labels[i];
        // The shift needs a valid type number, which familyMatchesType has ensured.
        const unsigned bit = 1u << type;
        if ((row.typesShown & bit) == 0) continue;
        // The number is the table row, not the count of lines so far: type 8 skips rows 8 and 9,
        // so its eighth line has number 10.
        const int number = static_cast<int>(i) + 1;
        const LineGeometry g = geometryOf(dimensions.family, number, d, terms);
        // result.lines has to hold the longest table, the ten rows of P4.
        DimensionLine& line = result.lines[result.count++];
        line.number = number;
        line.label = (row.otherLabelTypes & bit) != 0 ? row.otherLabel : row.label;
        // The coordinates are whole pixels limited by coordinateLimit, small enough for a float to
        // hold exactly.
        line.x1 = static_cast<float>(g.x1);
        line.y1 = static_cast<float>(g.y1);
        line.x2 = static_cast<float>(g.x2);
        line.y2 = static_cast<float>(g.y2);
        line.labelX = g.labelX;
        line.labelY = g.labelY;
    }
    return result;
}

void drawDimensionLines(const DimensionLines& lines, int mode, int textSize) {
    const auto& scheme = services::colours();
    for (int i = 0; i < lines.count; ++i) {
        const DimensionLine& line = lines.lines[i];
        // mode doubles as a row number here; a mode that matches no row leaves every line in the
        // normal colours.
        const bool selected = line.number == mode;
        platform::pc().setColour(selected ? scheme.selectedDimension : scheme.dimension);
        styledLine(line.x1, line.y1, line.x2, line.y2, line_style::dimension);
        drawText(line.label, line.labelX, line.labelY, selected ? scheme.selectedDimension : scheme.dimensionText,
                 textSize);
    }
}

bool familyMatchesType(const section::DimensionSet& dimensions, section::ProfileType type) {
    // The range test comes first so that familyOf is asked only about a real profile type.
    return section::isProfileType(type) && section::familyOf(type) == dimensions.family;
}

}  // namespace

// Gives no lines in the cases where drawSection would draw none. To match what is on the screen it
// needs the same viewport, text size and type as that drawing.
DimensionLines dimensionLines(const section::DimensionSet& dimensions, const graphics::Rect& viewport, int textSize,
                              section::ProfileType type) {
    const SectionShape shape = shapeOf(dimensions);
    if (!familyMatchesType(dimensions, type) || !placeable(shape)) return {};
    return linesOf(shape, placeShape(shape, viewport), dimensions, viewport, textSize, type);
}

// Modes modeSection and modeDimensions start from a cleared panel, and modeResults paints the body
// over what is there. A row number as mode repaints just the dimension lines, with that row
// highlighted, on top of an existing drawing.
void drawSection(const section::DimensionSet& dimensions, const SectionDrawingOptions& options) {
    const int mode = options.mode;
    const bool clears = mode == modeSection || mode == modeDimensions;
    const bool body = clears || mode == modeResults;
    // Comes before the size checks, so a section that cannot be drawn does not leave the previous
    // one standing in these two modes.
    if (clears) graphics::fillPanel(services::colours().panel, options.viewport);

    // Sizes that would divide by zero in the scale, or dimensions of another
    // family than the type, give an empty viewport rather than garbage.
    const SectionShape shape = shapeOf(dimensions);
    if (!familyMatchesType(dimensions, options.type) || !placeable(shape)) return;
    const SectionPlacement map = placeShape(shape, options.viewport);
    double xG = 0, yG = 0;
    centroidOf(shape, xG, yG);

    if (body) drawBody(shape, map, xG, yG, options.name, options.viewport, options.textSize);
    // modeSection ends with the body; what passes both returns is modeDimensions or a row number,
    // and these go on to the lines.
    if (mode == modeSection) return;
    if (mode == modeResults) {
        drawResults(shape, map, xG, yG, options.alpha, options.viewport, options.textSize, options.type, options.record,
                    dimensions);
        return;
    }
    drawDimensionLines(linesOf(shape, map, dimensions, options.viewport, options.textSize, options.type), mode,
                       options.textSize);
}

// On false the caller's placement is left as it was, so the result has to be checked before the
// placement is used.
bool placeSection(const section::ProfileGeometry& geometry, const graphics::Rect& viewport,
                  SectionPlacement& placement) {
    const SectionShape shape = shapeOf(geometry);
    if (!placeable(shape)) return false;
    placement = placeShape(shape, viewport);
    return true;
}

// Shares the geometry version, so both ways of asking give the same placement for the same
// dimensions.
bool placeSection(const section::DimensionSet& dimensions, const graphics::Rect& viewport,
                  SectionPlacement& placement) {
    return placeSection(section::profileGeometry(dimensions), viewport, placement);
}

// Paints the welds alone over whatever is on the screen. The placement should come from
// placeSection for the same geometry, since nothing is checked or scaled anew here.
void drawSectionWelds(const section::ProfileGeometry& geometry, const SectionPlacement& placement) {
    drawWelds(shapeOf(geometry), placement);
}

}  // namespace lomi::drawing
