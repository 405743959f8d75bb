// One geometry of a profile: its plates, its fillet welds and which of the
// welds exist, built once from the dimensions. The section analysis integrates
// it (as a SectionOutline); the screen drawing, the classification report and
// the DXF views draw it, each in its own coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "section/profile.h"

namespace lomi::section {

// The heights where the plates of a section meet, from the bottom up: the
// underside of the bottom flange, the feet of the webs (the top of the bottom
// flange), the tops of the webs (the underside of the top flange), the top.
// P2 has no bottom flange: its web stands at the base.
enum class Level : std::uint8_t { Base, WebFoot, WebTop, Top };

enum class PlateRole : std::uint8_t { TopFlange, Web, SecondWeb, BottomFlange };

// A plate spans [left, right] across and the levels [bottom, top] upwards.
struct ProfilePlate {
    PlateRole role = PlateRole::TopFlange;
    double left = 0, right = 0;
    Level bottom = Level::Base, top = Level::Base;
    // False only for the bottom flange of an open P4 section (S = 0): no view
    // draws it, while the analysis still lists it with no area.
    bool exists = false;
};

// A fillet weld in the corner between a web face and a flange: its right-angle
// corner (the joint) at x = `face` on the level `joint` (WebTop under the top
// flange, WebFoot on the bottom flange), one leg along the flange to the left
// (-1) or right (+1) of the web, the other along the web away from the flange.
struct ProfileWeld {
    double face = 0;
    Level joint = Level::Base;
    int alongFlange = 0;
    std::uint8_t flange = 0;  // index of the flange plate it stands on
    bool exists = false;      // it fits at its joint

    int alongWeb() const { return joint == Level::WebTop ? -1 : 1; }
};

// Plates and welds in the order of the family's outline: P2 flange and web;
// P3 top flange, web, bottom flange; P4 top flange, left web, right web,
// bottom flange. Welds left and right of the web(s) under the top flange, then
// on the bottom flange; the welds of P4 stand on the outer faces of its webs.
struct ProfileGeometry {
    Family family = Family::P2;
    // Plate thicknesses stacked from the bottom: S (0 for P2), H, F.
    double bottomFlange = 0, webHeight = 0, topFlange = 0;
    double leg = 0;  // the weld leg s
    std::uint16_t plateCount = 0;
    std::uint16_t weldCount = 0;
    std::array<ProfilePlate, maxPlates> plates{};
    std::array<ProfileWeld, maxWelds> welds{};

    // Height of a level above the base: 0, S, S + H, S + H + F.
    double height(Level level) const;
    // Depth of a level below the top: F + H + S, F + H, F, 0.
    double depth(Level level) const;
    // The overall height, summed S + F + H as the record's H is.
    double overallHeight() const { return bottomFlange + topFlange + webHeight; }
    // The plate of this role; the family must have one.
    const ProfilePlate& plate(PlateRole role) const;
    bool hasPlate(PlateRole role) const;
};

// Single: the dimensions rounded to single precision and the weld leg
// computed in single precision, as the section analysis integrates them.
// AsEntered: the dimensions as they are, for the drawings and views.
enum class GeometryPrecision : std::uint8_t { AsEntered, Single };

// The geometry of the family of `dimensions`. Which welds exist is decided on
// the single-precision values whatever the precision of the coordinates, so
// every view shows the welds the section analysis counts. A weld exists where
// the flange reaches at least a leg beyond the web face, the web is taller
// than its welds (taller than one leg in P2, than two in P3 and P4) and the
// web stands under the flange.
ProfileGeometry profileGeometry(const DimensionSet& dimensions,
                                GeometryPrecision precision = GeometryPrecision::AsEntered);

// The outline the section analysis integrates: every plate, and every weld as
// its triangle, an absent one as six zeros; marked complete.
void buildOutline(const ProfileGeometry& geometry, SectionOutline& outline);

// How far the plates reach across, in the coordinates of the geometry: from
// the leftmost plate edge to the rightmost, over every plate it lists. The
// bottom flange of an open box (S = 0) counts though no view draws it: its
// width C is still dimensioned. The drawings scale and place a section by it.
struct ProfileExtent {
    double left = 0, right = 0;
    double width() const { return right - left; }
};
ProfileExtent profileExtent(const ProfileGeometry& geometry);

}  // namespace lomi::section
