#include "section/geometry.h"

#include <cassert>

#include "section/weld_leg.h"

namespace lomi::section {

namespace {

using enum Level;
using enum PlateRole;

// The conditions under which a weld fits at its joint, each on the
// single-precision values. A weld needs the flange to reach at least a leg s
// beyond the web face it stands against...
bool flangeReachesALegBeyond(double flangeBeyondFace, double s) { return flangeBeyondFace >= s; }

// ... a web taller than the welds along it (one at its top in P2, one at each
// end in P3 and P4) ...
bool webTallerThanItsWelds(double webHeight, int weldsAlongWeb, double s) { return webHeight > weldsAlongWeb * s; }

// ... and the web standing under the flange: its thickness fits in what the
// flange holds beyond the web's left face (less the other web in a box).
bool webStandsUnderFlange(double webThickness, double flangeBeyondLeftFace) {
    return webThickness <= flangeBeyondLeftFace;
}

// The plates P3 and P4 share: the top flange reaching W left of the (left)
// web, which stands at X on the bottom flange, which starts at 0.
ProfilePlate topFlangeOverWebAtX(const DimensionLetters& c) {
    return {
        .role = TopFlange, .left = c.X - c.W, .right = c.X - c.W + c.B, .bottom = WebTop, .top = Top, .exists = true};
}
ProfilePlate webAtX(const DimensionLetters& c) {
    return {.role = Web, .left = c.X, .right = c.X + c.T, .bottom = WebFoot, .top = WebTop, .exists = true};
}
ProfilePlate bottomFlange(const DimensionLetters& c, bool exists) {
    return {.role = BottomFlange, .left = 0, .right = c.C, .bottom = Base, .top = WebFoot, .exists = exists};
}

// c: the coordinates, s their weld leg; r, sr: the single-precision values and
// leg that decide which welds exist.

ProfileGeometry geometryP2(const DimensionLetters& c, double s, const DimensionLetters& r, double sr) {
    const bool webRoom = webTallerThanItsWelds(r.H, 1, sr);
    const bool underFlange = webStandsUnderFlange(r.T, r.B - r.W);
    return {.family = Family::P2,
            .bottomFlange = 0,
            .webHeight = c.H,
            .topFlange = c.F,
            .leg = s,
            .plateCount = 2,
            .weldCount = 2,
            .plates = {{
                {.role = TopFlange, .left = 0, .right = c.B, .bottom = WebTop, .top = Top, .exists = true},
                {.role = Web, .left = c.W, .right = c.W + c.T, .bottom = WebFoot, .top = WebTop, .exists = true},
            }},
            .welds = {{
                {.face = c.W,
                 .joint = WebTop,
                 .alongFlange = -1,
                 .flange = 0,
                 .exists = flangeReachesALegBeyond(r.W, sr) && webRoom && underFlange},
                {.face = c.W + c.T,
                 .joint = WebTop,
                 .alongFlange = 1,
                 .flange = 0,
                 .exists = flangeReachesALegBeyond(r.B - r.W - r.T, sr) && webRoom && underFlange},
            }}};
}

ProfileGeometry geometryP3(const DimensionLetters& c, double s, const DimensionLetters& r, double sr) {
    const bool webRoom = webTallerThanItsWelds(r.H, 2, sr);
    const bool underTopFlange = webStandsUnderFlange(r.T, r.B - r.W);
    const bool onBottomFlange = webStandsUnderFlange(r.T, r.C - r.X);
    return {.family = Family::P3,
            .bottomFlange = c.S,
            .webHeight = c.H,
            .topFlange = c.F,
            .leg = s,
            .plateCount = 3,
            .weldCount = 4,
            .plates = {{
                topFlangeOverWebAtX(c),
                webAtX(c),
                bottomFlange(c, true),
            }},
            .welds = {{
                {.face = c.X,
                 .joint = WebTop,
                 .alongFlange = -1,
                 .flange = 0,
                 .exists = flangeReachesALegBeyond(r.W, sr) && webRoom && underTopFlange},
                {.face = c.X + c.T,
                 .joint = WebTop,
                 .alongFlange = 1,
                 .flange = 0,
                 .exists = flangeReachesALegBeyond(r.B - r.W - r.T, sr) && webRoom && underTopFlange},
                {.face = c.X,
                 .joint = WebFoot,
                 .alongFlange = -1,
                 .flange = 2,
                 .exists = flangeReachesALegBeyond(r.X, sr) && webRoom && onBottomFlange},
                {.face = c.X + c.T,
                 .joint = WebFoot,
                 .alongFlange = 1,
                 .flange = 2,
                 .exists = flangeReachesALegBeyond(r.C - r.X - r.T, sr) && webRoom && onBottomFlange},
            }}};
}

// The welds of a box stand on the outer faces of its webs; an open box
// (S = 0) keeps its bottom flange in the list, marked absent.
ProfileGeometry geometryP4(const DimensionLetters& c, double s, const DimensionLetters& r, double sr) {
    const double rightWeb = c.X + c.T + c.Z;  // left face of the right web
    const double outer = rightWeb + c.L;      // its outer face
    const bool webRoom = webTallerThanItsWelds(r.H, 2, sr);
    return {.family = Family::P4,
            .bottomFlange = c.S,
            .webHeight = c.H,
            .topFlange = c.F,
            .leg = s,
            .plateCount = 4,
            .weldCount = 4,
            .plates = {{
                topFlangeOverWebAtX(c),
                webAtX(c),
                {.role = SecondWeb, .left = rightWeb, .right = outer, .bottom = WebFoot, .top = WebTop, .exists = true},
                bottomFlange(c, c.S != 0),
            }},
            .welds = {{
                {.face = c.X,
                 .joint = WebTop,
                 .alongFlange = -1,
                 .flange = 0,
                 .exists = flangeReachesALegBeyond(r.W, sr) && webRoom && webStandsUnderFlange(r.T, r.B - r.W)},
                {.face = outer,
                 .joint = WebTop,
                 .alongFlange = 1,
                 .flange = 0,
                 .exists = flangeReachesALegBeyond(r.B - r.Z - r.W - r.L - r.T, sr) && webRoom &&
                           webStandsUnderFlange(r.T, r.B - r.W - r.L)},
                {.face = c.X,
                 .joint = WebFoot,
                 .alongFlange = -1,
                 .flange = 3,
                 .exists = flangeReachesALegBeyond(r.X, sr) && webRoom && webStandsUnderFlange(r.T, r.C - r.X)},
                {.face = outer,
                 .joint = WebFoot,
                 .alongFlange = 1,
                 .flange = 3,
                 .exists = flangeReachesALegBeyond(r.C - r.X - r.Z - r.L - r.T, sr) && webRoom &&
                           webStandsUnderFlange(r.T, r.C - r.X - r.L)},
            }}};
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
    const double roundedLeg = weldLegInSingle(rounded.throat);
    const bool single = precision == GeometryPrecision::Single;
    const DimensionLetters entered = single ? DimensionLetters{} : lettersOf(d);
    const DimensionLetters& c = single ? rounded : entered;
    const double leg = single ? roundedLeg : weldLegInDouble(c.throat);
    switch (d.family) {
        case Family::P2: return geometryP2(c, leg, rounded, roundedLeg);
        case Family::P3: return geometryP3(c, leg, rounded, roundedLeg);
        case Family::P4: return geometryP4(c, leg, rounded, roundedLeg);
    }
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
