/*
 * Draws the section of one action as a coloured picture and holds it until a key is read.
 * showReport picks the screen by the type's family; that screen derives the geometry, has begin
 * place it and clear the panel, then paints fills, outlines, welds and digits, and ends with
 * finish. The SectionPlacement set by begin turns section measures into pixels for all later
 * steps. Order matters, since later shapes paint over earlier ones.
 */
#include "classify/report_screens.h"

#include <array>
#include <initializer_list>
#include <string>

#include "classify/raster_text.h"
#include "drawing/section_drawing.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screens.h"
#include "graphics/stroke_font.h"
#include "section/geometry.h"

namespace lomi::classify {

using drawing::SectionPlacement;
using graphics::layout;
using graphics::nearestInt;
using section::Dimension;
using section::DimensionLetters;
using section::PlateRole;

namespace {

constexpr int messageSectionClass = 236;
constexpr int digitSize = 50;  // characters per screen width
constexpr int letterHeight = 30;
constexpr int letterWidth = 24;

// A value other than 1, 2 or 3 takes the class 4 colour, so a plate is filled whatever class it is
// given.
int colourOf(Class c) {
    const services::ClassColours& colours = services::colours().classColours;
    switch (c) {
        case 1: return colours.class1;
        case 2: return colours.class2;
        case 3: return colours.class3;
        default: return colours.class4;
    }
}

// A plate part as x range and depth range below the top of the section.
struct Part {
    double left, right, top, bottom;
    bool roundedLeft = false;  // left edge from the offset in whole millimetres
};

// Converts the plate's levels to depths, the measure that D takes, so edges of different parts can
// be combined into a new one, as the P4 outstands are.
Part partOf(const section::ProfileGeometry& g, PlateRole role, bool roundedLeft = false) {
    const section::ProfilePlate& p = g.plate(role);
    return {p.left, p.right, g.depth(p.top), g.depth(p.bottom), roundedLeft};
}

// Both fill and outline take the left edge from here, so a part with the same flag gets its border
// exactly on the edge of its fill.
int leftEdge(const SectionPlacement& at, const Part& p) { return p.roundedLeft ? at.roundedX(p.left) : at.X(p.left); }

void fill(const SectionPlacement& at, const Part& p, Class c) {
    auto& screen = platform::pc();
    static_cast<void>(screen.setColour(colourOf(c)));  // the screens draw only in a graphics mode
    screen.rectangle(platform::Fill::Interior, leftEdge(at, p), at.D(p.top), at.X(p.right), at.D(p.bottom));
}

// Called once after the fills, so that no neighbouring plate's colour covers a border already
// drawn.
void outline(const SectionPlacement& at, std::initializer_list<Part> parts) {
    auto& screen = platform::pc();
    static_cast<void>(screen.setColour(services::colours().erase));
    for (const Part& p : parts)
        screen.rectangle(platform::Fill::Outline, leftEdge(at, p), at.D(p.top), at.X(p.right), at.D(p.bottom));
}

struct Digit {
    int x, y;
    Class c;
};

void drawDigits(std::initializer_list<Digit> digits) {
    const auto& scheme = services::colours();
    for (const Digit& d : digits) {
        // One character is enough because classes are single digits: class 3 gives '0' + 3, the
        // character '3'.
        const std::string text(1, static_cast<char>('0' + d.c));
        // Without a readable stroke font the digits are left out; the colours
        // and the bottom line still tell the classes.
        graphics::drawLayoutStrokeText(text, d.x, d.y, scheme.strokeText, digitSize);
    }
}

// Distances of the digits from the drawing, from the rectangle's size.
struct Offsets {
    int above;  // nearest(m h / 16) + nearest(m h / 8)
    double w, h;
};

Offsets offsetsOf(const graphics::Rect& r) {
    const double w = r.x2 - r.x1, h = r.y2 - r.y1;
    // The two shares are rounded separately and then added, which can differ by a pixel from
    // rounding the sum: 10.2 and 20.4 give 30, not 31.
    return {nearestInt(drawing::marginFraction * h / 16) + nearestInt(drawing::marginFraction * h / 8), w, h};
}

// Halves are cut off, not rounded: 100 and 205 give 152.
int mid(int ya, int yb) { return static_cast<int>((ya + yb) * 0.5); }

// The caption at the top, the class of the section at the bottom, and the key.
// The caption's top stands 1.1 letter heights below the rectangle's top on
// the virtual grid, as the drawing's margin is a share of the rectangle: on
// a mode with fewer rows it would otherwise come down onto the top flange.
void finish(const ReportScreen& s, int captionWidth, Class sectionClass) {
    const graphics::Rect& r = s.rectangle;
    const int centre = nearestInt((r.x1 + r.x2) * 0.5);
    // Only the position is scaled by ys here; the letter height goes in unscaled because
    // rasterText scales it itself. With ys = 1 and y1 = 1 the caption stands at 34.
    rasterText(s.caption, centre, nearestInt(letterHeight * 1.1 * layout().ys + r.y1), letterHeight, captionWidth,
               services::colours().reportCaption, true);
    // The message is used untrimmed, so any trailing space in it stays between the text and the
    // class digit.
    std::string bottom = services::readMessage(messageSectionClass);
    bottom += static_cast<char>('0' + sectionClass);
    rasterText(bottom, centre, nearestInt(r.y2 - 30.0), letterHeight, letterWidth, services::colours().reportText,
               true);
    static_cast<void>(platform::pc().readKey());
}

// Comes before any other drawing, as it sets the placement and its panel fill wipes the rectangle.
// If the section cannot be placed, it returns false with the panel unpainted, and the caller
// leaves without waiting for a key.
bool begin(const ReportScreen& s, const section::ProfileGeometry& geometry, SectionPlacement& at) {
    if (!drawing::placeSection(geometry, s.rectangle, at)) return false;
    graphics::fillPanel(services::colours().panel, s.rectangle);
    return true;
}

}  // namespace

void showP2Report(const ReportScreen& s, const section::DimensionSet& stored, Class web, Class flange) {
    if ((s.type != 1 && s.type != 2) || stored.family != section::Family::P2) return;
    section::DimensionSet dimensions = stored;
    // W is the web's distance from the flange's left edge, set on a copy before the geometry is
    // built from it. Type 1 has the web flush with that edge; for type 2, B = 200 and T = 10 give
    // 95, a centred web.
    dimensions.set(Dimension::W, s.type == 1 ? 0 : (stored.get(Dimension::B) - stored.get(Dimension::T)) / 2);
    const DimensionLetters d = section::lettersOf(dimensions);
    const section::ProfileGeometry geometry = section::profileGeometry(dimensions);
    SectionPlacement at;
    if (!begin(s, geometry, at)) return;

    const Part flangePart = partOf(geometry, PlateRole::TopFlange);
    const Part webPart = partOf(geometry, PlateRole::Web);
    fill(at, flangePart, flange);
    fill(at, webPart, web);
    outline(at, {flangePart, webPart});
    drawing::drawSectionWelds(geometry, at);

    const Offsets o = offsetsOf(s.rectangle);
    // The flange's digit stands above its right end. The web's stands right of the web's right
    // face, W + T, at half the web's depth: F = 20 and H = 300 put it at depth 170.
    drawDigits({{at.X(d.B), at.y0 - o.above, flange},
                {at.x0 + nearestInt(drawing::marginFraction * o.w / 4 + (d.W + d.T) * at.kx) + 5,
                 mid(at.D(d.F), at.D(d.F + d.H)), web}});
    finish(s, letterWidth, ActionClasses{{web, flange}, 2}.section());
}

void showP3Report(const ReportScreen& s, const section::DimensionSet& stored, Class web, Class topFlange,
                  Class bottomFlange) {
    if ((s.type != 4 && s.type != 5) || stored.family != section::Family::P3) return;
    section::DimensionSet dimensions = stored;
    const double B = stored.get(Dimension::B), C = stored.get(Dimension::C), T = stored.get(Dimension::T);
    // W and X are the web's distances from the left edges of the top and bottom flange. For type
    // 4, B = 300, C = 200 and T = 10 give W = 145 and X = 95, so both flanges are centred on the
    // web; for type 5 both are flush with it.
    dimensions.set(Dimension::W, s.type == 4 ? (B - T) / 2 : 0);
    dimensions.set(Dimension::X, s.type == 4 ? (C - T) / 2 : 0);
    const DimensionLetters d = section::lettersOf(dimensions);
    const section::ProfileGeometry geometry = section::profileGeometry(dimensions);
    SectionPlacement at;
    if (!begin(s, geometry, at)) return;

    const double total = geometry.depth(section::Level::Base);
    const Part top = partOf(geometry, PlateRole::TopFlange, true);
    const Part bottom = partOf(geometry, PlateRole::BottomFlange);
    const Part webPart = partOf(geometry, PlateRole::Web);
    fill(at, top, topFlange);
    fill(at, bottom, bottomFlange);
    fill(at, webPart, web);
    outline(at, {top, bottom, webPart});
    drawing::drawSectionWelds(geometry, at);

    const Offsets o = offsetsOf(s.rectangle);
    // Horizontal measures start at the bottom flange's left edge, so the top flange begins at X -
    // W. With W = 145, X = 95 and B = 300 it runs from -50 to 250, and its digit stands at 250.
    drawDigits({{at.X(d.X - d.W + d.B), at.y0 - o.above, topFlange},
                {at.X(d.C), at.y0 + nearestInt(drawing::marginFraction * o.h * 5 / 48 + total * at.ky), bottomFlange},
                {at.x0 + nearestInt(drawing::marginFraction * o.w / 4 + (d.X + d.T) * at.kx) + 5,
                 mid(at.D(d.F), at.D(d.F + d.H)), web}});
    finish(s, letterWidth, ActionClasses{{web, topFlange, bottomFlange}, 3}.section());
}

void showP4Report(const ReportScreen& s, const section::DimensionSet& dimensions, Class web, Class topFlange,
                  Class bottomFlange, Class bottomOutstand, Class topOutstand) {
    if ((s.type != 7 && s.type != 8) || dimensions.family != section::Family::P4) return;
    const DimensionLetters d = section::lettersOf(dimensions);
    const section::ProfileGeometry geometry = section::profileGeometry(dimensions);
    if (!geometry.plate(PlateRole::BottomFlange).exists) return;
    SectionPlacement at;
    if (!begin(s, geometry, at)) return;

    const double total = geometry.depth(section::Level::Base);
    const Part top = partOf(geometry, PlateRole::TopFlange);
    const Part bottom = partOf(geometry, PlateRole::BottomFlange);
    const Part leftWebPart = partOf(geometry, PlateRole::Web);
    const Part rightWebPart = partOf(geometry, PlateRole::SecondWeb);
    fill(at, top, topFlange);
    fill(at, bottom, bottomFlange);
    fill(at, leftWebPart, web);
    fill(at, rightWebPart, web);
    const bool outstands = s.type == 8;
    // Painted over the ends of the flanges already filled, so the flange's own colour remains
    // between the webs. A top flange from -50 to 250 with outer web faces at 0 and 200 gets
    // outstands from -50 to 0 and from 200 to 250.
    if (outstands) {
        // The flanges' parts beyond the outer faces of the webs.
        fill(at, {top.left, leftWebPart.left, top.top, top.bottom, true}, topOutstand);
        fill(at, {rightWebPart.right, top.right, top.top, top.bottom}, topOutstand);
        fill(at, {bottom.left, leftWebPart.left, bottom.top, bottom.bottom}, bottomOutstand);
        fill(at, {rightWebPart.right, bottom.right, bottom.top, bottom.bottom}, bottomOutstand);
    }
    // The border takes the rounded left edge with which the left top outstand is filled, so the
    // two coincide for type 8.
    Part roundedTop = top;
    roundedTop.roundedLeft = true;
    outline(at, {roundedTop, bottom, leftWebPart, rightWebPart});
    drawing::drawSectionWelds(geometry, at);

    const Offsets o = offsetsOf(s.rectangle);
    const int webY = mid(at.D(d.F), at.D(d.F + d.H));
    // The flange digits stand inside the box, this one below the top flange and the bottom
    // flange's above its plate, which leaves the space outside to the outstand digits.
    drawDigits(
        {{at.X(d.B / 2 - d.W + d.X), at.y0 + nearestInt(drawing::marginFraction * o.h / 8 + d.F * at.ky), topFlange}});
    if (outstands)
        drawDigits(
            {{at.X(d.X - d.W), at.y0 - o.above, topOutstand}, {at.X(d.X - d.W + d.B), at.y0 - o.above, topOutstand}});
    drawDigits(
        {{at.X(d.C / 2), at.y0 + nearestInt(-drawing::marginFraction * o.h / 16 + (d.F + d.H) * at.ky), bottomFlange}});
    if (outstands) {
        // Depth of the base plus a margin share, each rounded on its own, puts these digits under
        // the section.
        const int below = at.y0 + nearestInt(total * at.ky) + nearestInt(drawing::marginFraction * o.h / 8);
        drawDigits({{at.x0 - 4, below, bottomOutstand}, {at.X(d.C), below, bottomOutstand}});
    }
    // Both webs share one class, shown at a quarter and three quarters of Z past X + T: Z = 200, X
    // = 50 and T = 10 give 110 and 210.
    drawDigits({{at.X(0.75 * d.Z + d.X + d.T), webY, web}, {at.X(0.25 * d.Z + d.X + d.T), webY, web}});
    const int captionWidth = letterWidth * static_cast<int>(s.caption.size());
    finish(s, captionWidth, ActionClasses{{web, topFlange, bottomFlange, bottomOutstand, topOutstand}, 5}.section());
}

// The order in parts is web, top flange, bottom flange, bottom outstand, top outstand. As they all
// have the type Class, a swapped pair would still compile and only colour the wrong plates.
void showReport(const ReportScreen& s, const section::DimensionSet& dimensions, const ActionClasses& c) {
    switch (section::familyOf(s.type)) {
        case section::Family::P2: showP2Report(s, dimensions, c.parts[0], c.parts[1]); break;
        case section::Family::P3: showP3Report(s, dimensions, c.parts[0], c.parts[1], c.parts[2]); break;
        case section::Family::P4:
            showP4Report(s, dimensions, c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]);
            break;
    }
}

}  // namespace lomi::classify
