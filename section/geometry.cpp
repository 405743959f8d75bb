/*
 * Turns a profile's dimensions into plates and fillet welds, and from there into the coordinate
 * outline that is integrated. profileGeometry picks the builder for the family and hands it two
 * sets of dimensions: one supplies the coordinates, the other, rounded to single precision,
 * decides which welds exist. The builders give x positions as numbers but heights only as named
 * levels, which buildOutline turns into y values through height(). No state is kept here, so a
 * geometry can be measured with profileExtent or drawn without building an outline first.
 */
#include "section/geometry.h"

#include <cassert>

#include "section/display_units.h"
#include "section/family_common.h"

namespace lomi::section {

namespace {

using enum Level;
using enum PlateRole;

// c: the coordinates; r, sr: the single-precision values and leg that decide
// which welds exist. Each family's geometry is made in one expression, so
// that nothing is written twice.

ProfileGeometry geometryP2(const DimensionLetters& c, double s, const DimensionLetters& r, double sr) {
    // The bottom flange thickness is 0 here, so WebFoot and Base are the same height. With H 100,
    // T 10, B 150, W 40 and throat 7 the leg is about 9.9: the web spans 40 to 50, the flange
    // extends 40 to its left and 100 to its right, and both welds exist.
    return {Family::P2,
            0,
            c.H,
            c.F,
            s,
            2,
            2,
            {{{TopFlange, 0, c.B, WebTop, Top, true}, {Web, c.W, c.W + c.T, WebFoot, WebTop, true}}},
            {{{c.W, WebTop, -1, 0, r.W >= sr && r.H > sr && r.T <= r.B - r.W},
              {c.W + c.T, WebTop, 1, 0, sr <= r.B - r.W - r.T && r.H > sr && r.T <= r.B - r.W}}}};
}

ProfileGeometry geometryP3(const DimensionLetters& c, double s, const DimensionLetters& r, double sr) {
    // An upper and a lower weld share the height of each web face, so the web must be taller than
    // two legs, not one as in P2.
    const bool webRoom = r.H > 2 * sr;
    // x = 0 is the left end of the bottom flange, so the top flange starts at X - W, which is
    // negative when W exceeds X. With X 60, W 30, B 120, T 10 and C 150 the top flange spans 30 to
    // 150, the web 60 to 70 and the bottom flange 0 to 150.
    return {Family::P3,
            c.S,
            c.H,
            c.F,
            s,
            3,
            4,
            {{{TopFlange, c.X - c.W, c.X - c.W + c.B, WebTop, Top, true},
              {Web, c.X, c.X + c.T, WebFoot, WebTop, true},
              {BottomFlange, 0, c.C, Base, WebFoot, true}}},
            {{{c.X, WebTop, -1, 0, r.W >= sr && webRoom && r.B - r.W >= r.T},
              {c.X + c.T, WebTop, 1, 0, r.B - r.W - r.T >= sr && webRoom && r.B - r.W >= r.T},
              {c.X, WebFoot, -1, 2, r.X >= sr && webRoom && r.T <= r.C - r.X},
              {c.X + c.T, WebFoot, 1, 2, sr <= r.C - r.X - r.T && webRoom && r.T <= r.C - r.X}}}};
}

// An open box (S = 0) keeps its bottom flange in the list, marked absent.
ProfileGeometry geometryP4(const DimensionLetters& c, double s, const DimensionLetters& r, double sr) {
    // With X 45, T 50, Z 400 and L 60 the right web spans 495 to 555. The right-hand welds sit at
    // 555, so the room left for them is the flange width less everything up to that face.
    const double rightWeb = c.X + c.T + c.Z;  // left face of the right web
    const double outer = rightWeb + c.L;      // its outer face
    const bool webRoom = r.H > 2 * sr;
    return {Family::P4,
            c.S,
            c.H,
            c.F,
            s,
            4,
            4,
            {{{TopFlange, c.X - c.W, c.X - c.W + c.B, WebTop, Top, true},
              {Web, c.X, c.X + c.T, WebFoot, WebTop, true},
              {SecondWeb, rightWeb, outer, WebFoot, WebTop, true},
              {BottomFlange, 0, c.C, Base, WebFoot, c.S != 0}}},
            {{{c.X, WebTop, -1, 0, r.W >= sr && webRoom && r.T <= r.B - r.W},
              {outer, WebTop, 1, 0, sr <= r.B - r.Z - r.W - r.L - r.T && webRoom && r.T <= r.B - r.W - r.L},
              {c.X, WebFoot, -1, 3, r.X >= sr && webRoom && r.T <= r.C - r.X},
              {outer, WebFoot, 1, 3, sr <= r.C - r.X - r.Z - r.L - r.T && webRoom && r.T <= r.C - r.X - r.L}}}};
}

}  // namespace

double ProfileGeometry::height(Level level) const {
    switch (level) {
        case Base: return 0.0;
        case WebFoot: return bottomFlange;
        case WebTop: return bottomFlange + webHeight;
        case Top: return bottomFlange + webHeight + topFlange;
    }
    return 0.0;
}

// Summed downwards from the top, not taken as the overall height minus height(), so the two may
// differ in the last bits. For S 15, H 100 and F 12 the depths are 127, 112, 12 and 0.
double ProfileGeometry::depth(Level level) const {
    switch (level) {
        case Base: return topFlange + webHeight + bottomFlange;
        case WebFoot: return topFlange + webHeight;
        case WebTop: return topFlange;
        case Top: return 0.0;
    }
    return 0.0;
}

// Tests only whether the family lists the role: the bottom flange of an open box is found even
// though its `exists` is false.
bool ProfileGeometry::hasPlate(PlateRole role) const {
    for (std::size_t i = 0; i < plateCount; ++i)
        if (plates[i].role == role) return true;
    return false;
}

const ProfilePlate& ProfileGeometry::plate(PlateRole role) const {
    for (std::size_t i = 0; i < plateCount; ++i)
        if (plates[i].role == role) return plates[i];
    // With assertions disabled a missing role yields the first plate, so callers unsure of the
    // family must ask hasPlate first.
    assert(false && "the family has no plate of this role");
    return plates[0];
}

ProfileGeometry profileGeometry(const DimensionSet& d, GeometryPrecision precision) {
    const DimensionLetters rounded = singleLettersOf(d);
    const double roundedLeg = detail::weldLeg(rounded.throat);
    const bool single = precision == GeometryPrecision::Single;
    const DimensionLetters entered = single ? DimensionLetters{} : lettersOf(d);
    const DimensionLetters& c = single ? rounded : entered;
    const double leg = single ? roundedLeg : weldLeg(c.throat);
    switch (d.family) {
        case Family::P2: return geometryP2(c, leg, rounded, roundedLeg);
        case Family::P3: return geometryP3(c, leg, rounded, roundedLeg);
        case Family::P4: return geometryP4(c, leg, rounded, roundedLeg);
    }
    // A family value outside the enum gives a geometry without plates, for which profileExtent
    // returns zero width.
    return {};
}

void buildOutline(const ProfileGeometry& g, SectionOutline& outline) {
    // Indexed by the numeric value of Level, so the entries must stay in the enum's order.
    const std::array<double, 4> heights = {g.height(Base), g.height(WebFoot), g.height(WebTop), g.height(Top)};
    const auto y = [&](Level level) { return heights[static_cast<std::size_t>(level)]; };
    // Every entry is written once; those past the counts are left empty.
    outline.plateCount = g.plateCount;
    outline.weldCount = g.weldCount;
    // Runs over the full capacity, not just plateCount, so an outline reused after a larger family
    // keeps none of its old plates.
    for (std::size_t i = 0; i < maxPlates; ++i) {
        const ProfilePlate& p = g.plates[i];
        outline.plates[i] = i < g.plateCount ? makePlate(p.left, y(p.bottom), p.right, y(p.top)) : Plate{};
    }
    const double s = g.leg;
    for (std::size_t i = 0; i < maxWelds; ++i) {
        const ProfileWeld& w = g.welds[i];
        if (i >= g.weldCount || !w.exists) {
            outline.welds[i] = FilletWeld{};  // an absent weld is six zeros
            continue;
        }
        const double joint = y(w.joint);
        // The web leg runs away from the flange: with a leg of 9.9, a joint at 115 under the top
        // flange ends at 105.1, and one at 15 on the bottom flange ends at 24.9.
        const double webEnd = w.joint == WebTop ? joint - s : joint + s;
        outline.welds[i] = w.alongFlange < 0 ? makeWeld(w.face - s, joint, w.face, joint, w.face, webEnd)
                                             : makeWeld(w.face, joint, w.face + s, joint, w.face, webEnd);
    }
    outline.complete = 1;
}

ProfileExtent profileExtent(const ProfileGeometry& g) {
    if (g.plateCount == 0) return {};
    ProfileExtent extent{g.plates[0].left, g.plates[0].right};
    for (std::size_t i = 1; i < g.plateCount && i < maxPlates; ++i) {
        if (g.plates[i].left < extent.left) extent.left = g.plates[i].left;
        if (g.plates[i].right > extent.right) extent.right = g.plates[i].right;
    }
    return extent;
}

}  // namespace lomi::section
