#include "output/dxf_views.h"

#include <algorithm>
#include <initializer_list>

#include "section/geometry.h"

namespace lomi::output {

namespace {

using section::DimensionLetters;
using section::PlateRole;
using section::ProfileGeometry;
using section::ProfilePlate;
using section::ProfileWeld;
using enum DxfView;

constexpr std::string_view continuous = "CONTINUOUS";
constexpr std::string_view hidden = "HIDDEN";
constexpr std::int16_t outlineColour = 5;
constexpr std::int16_t dimensionColour = 4;

// ---------------------------------------------------------------------------
// Outlines, from the profile's geometry

// Every plate that exists, then every weld on a flange that exists: a weld
// that does not fit is still written, with leg 0.
void addSectionOutline(FamilyViews& v, const ProfileGeometry& g) {
    for (std::size_t i = 0; i < g.plateCount; ++i) {
        const ProfilePlate& p = g.plates[i];
        if (p.exists)
            v.rectangles.push_back({Section, p.left, g.height(p.top), p.right, g.height(p.bottom), continuous});
    }
    for (std::size_t i = 0; i < g.weldCount; ++i) {
        const ProfileWeld& w = g.welds[i];
        if (!g.plates[w.flange].exists) continue;
        v.welds.push_back({w.face, g.height(w.joint), static_cast<double>(w.alongWeb()),
                           static_cast<double>(w.alongFlange), w.exists ? g.leg : 0.0});
    }
}

// The piece from the side: one band for each layer of plates (the webs of a
// box side by side make one), of length p.
void addLateralOutline(FamilyViews& v, const ProfileGeometry& g, double p) {
    for (std::size_t i = 0; i < g.plateCount; ++i) {
        const ProfilePlate& plate = g.plates[i];
        if (plate.exists && plate.role != PlateRole::SecondWeb)
            v.rectangles.push_back({Lateral, 0, g.height(plate.top), p, g.height(plate.bottom), continuous});
    }
}

// The piece from above: the top flange, the parts of the bottom flange beside
// it (hidden where the top flange covers them), the webs hidden under it.
void addPlanOutline(FamilyViews& v, const ProfileGeometry& g, double p) {
    const ProfilePlate& top = g.plate(PlateRole::TopFlange);
    v.rectangles.push_back({Plan, top.left, 0, top.right, p, continuous});
    if (g.hasPlate(PlateRole::BottomFlange) && g.plate(PlateRole::BottomFlange).exists) {
        const ProfilePlate& bottom = g.plate(PlateRole::BottomFlange);
        const std::string_view leftPart = top.left <= bottom.left ? hidden : continuous;
        const std::string_view rightPart = top.right >= bottom.right ? hidden : continuous;
        if (g.family == section::Family::P4) {
            // The box's two parts run to the far end of the top flange.
            v.rectangles.push_back({Plan, bottom.left, 0, top.right, p, leftPart});
            v.rectangles.push_back({Plan, bottom.right, 0, top.left, p, rightPart});
        } else {
            v.rectangles.push_back({Plan, bottom.left, 0, top.left, p, leftPart});
            v.rectangles.push_back({Plan, bottom.right, 0, top.right, p, rightPart});
        }
    }
    for (PlateRole web : {PlateRole::Web, PlateRole::SecondWeb}) {
        if (!g.hasPlate(web)) continue;
        const ProfilePlate& plate = g.plate(web);
        v.rectangles.push_back({Plan, plate.left, 0, plate.right, p, hidden});
    }
}

FamilyViews outlineViews(const ProfileGeometry& g, double p) {
    FamilyViews v;
    addSectionOutline(v, g);
    addLateralOutline(v, g, p);
    addPlanOutline(v, g, p);
    return v;
}

// ---------------------------------------------------------------------------
// Dimensions, from the dimension letters

// Segments of a chain along a row (fixed v) or a column (fixed u): each runs
// from its first to its second coordinate.
struct Segment {
    double from, to, value;
};
using Chain = std::vector<Segment>;

void row(FamilyViews& v, DxfView view, double at, const Chain& chain) {
    for (const Segment& s : chain) v.dimensions.push_back({view, s.from, at, s.to, at, s.value});
}

void column(FamilyViews& v, DxfView view, double at, const Chain& chain) {
    for (const Segment& s : chain) v.dimensions.push_back({view, at, s.from, at, s.to, s.value});
}

FamilyViews p2Views(const ProfileGeometry& g, const DimensionLetters& d, double p, double h, double ell) {
    const double H = d.H, T = d.T, B = d.B, F = d.F, W = d.W;
    FamilyViews v = outlineViews(g, p);
    row(v, Section, H + F + 2 * h, {{0, B, B}});
    column(v, Section, -2 * h, {{0, H, H}, {H, H + F, F}});
    row(v, Section, -2 * h, {{0, W, W}, {W, W + T, T}, {W + T, B, B - W - T}});
    row(v, Lateral, -2 * h, {{0, ell, ell}});
    column(v, Lateral, ell + 2 * h, {{0, H, H}, {H, H + F, F}});
    row(v, Plan, -4 * h, {{0, B, B}});
    row(v, Plan, -2 * h, {{0, W, W}, {W, W + T, T}, {W + T, B, B - W - T}});
    return v;
}

// Families P3 and P4 share the flanges; P4 has a second web of thickness L
// at the clear distance Z, and the dimensions of its lower flange are written
// whether or not S is 0.

// A chain from `start` to the left web (`first`), across the web or webs and
// on from the outer face of the last one to `end` (`last`).
Chain acrossWebs(const DimensionLetters& d, bool box, double start, double first, double end, double last) {
    const double X = d.X, T = d.T, Z = d.Z, L = d.L;
    if (!box) return {{start, X, first}, {X, X + T, T}, {X + T, end, last}};
    const double r = X + T + Z + L;
    return {{start, X, first}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, r, L}, {r, end, last}};
}

// The three plate heights in a column: S, H, F.
Chain heights(const DimensionLetters& d) {
    const double S = d.S, H = d.H, F = d.F;
    return {{0, S, S}, {S, S + H, H}, {S + H, S + H + F, F}};
}

// The flanges' and webs' widths above and below the section, the heights at
// its left (clear of both flanges in P4).
void addFlangedSectionDimensions(FamilyViews& v, const DimensionLetters& d, bool box, double h) {
    const double B = d.B, C = d.C, L = d.L, T = d.T, W = d.W, X = d.X, Z = d.Z;
    const double a = X - W;  // left end of the upper flange
    const double top = d.S + d.H + d.F;
    row(v, Section, top + 4 * h, {{a, a + B, B}});
    row(v, Section, top + 2 * h, acrossWebs(d, box, a, W, a + B, box ? B - W - L - T - Z : B - W - T));
    column(v, Section, box ? std::min(-2 * h, a - 2 * h) : -2 * h, heights(d));
    row(v, Section, -2 * h, acrossWebs(d, box, 0, X, C, box ? C - L - T - Z - X : C - X - T));
    row(v, Section, -4 * h, {{0, C, C}});
}

void addFlangedLateralDimensions(FamilyViews& v, const DimensionLetters& d, double h, double ell) {
    row(v, Lateral, -2 * h, {{0, ell, ell}});
    column(v, Lateral, ell + 2 * h, heights(d));
}

// Below and above the piece the widths as in the section view (the box's row
// above spans its second web in one segment), the piece length at the left.
void addFlangedPlanDimensions(FamilyViews& v, const DimensionLetters& d, bool box, double h, double ell) {
    const double B = d.B, C = d.C, L = d.L, T = d.T, W = d.W, X = d.X, Z = d.Z;
    const double a = X - W;
    row(v, Plan, -4 * h, {{0, C, C}});
    row(v, Plan, -2 * h, acrossWebs(d, box, 0, X, C, box ? C - L - T - Z - X : C - X - T));
    row(v, Plan, ell + 4 * h, {{a, a + B, B}});
    if (box)
        row(v, Plan, ell + 2 * h, {{a, X, W}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, a + B, B - W - T - Z}});
    else
        row(v, Plan, ell + 2 * h, acrossWebs(d, box, a, W, a + B, B - W - T));
    column(v, Plan, std::min(-2 * h, a - 2 * h), {{0, ell, ell}});
}

FamilyViews flangedViews(const ProfileGeometry& g, const DimensionLetters& d, double p, double h, double ell) {
    const bool box = g.family == section::Family::P4;
    FamilyViews v = outlineViews(g, p);
    addFlangedSectionDimensions(v, d, box, h);
    addFlangedLateralDimensions(v, d, h, ell);
    addFlangedPlanDimensions(v, d, box, h, ell);
    return v;
}

DxfPoint originOf(DxfView view, const ViewPlacement& placement) {
    switch (view) {
        case Section: return placement.sectionOrigin;
        case Lateral: return placement.lateralOrigin;
        case Plan: return placement.planOrigin;
    }
    return {};
}

std::string_view layerOf(DxfView view) {
    switch (view) {
        case Section: return "SECTION";
        case Lateral: return "VIEW";
        case Plan: return "PLAN";
    }
    return "0";
}

void writeViewDimensions(DxfWriter& writer, const FamilyViews& views, DxfView view, const ViewPlacement& placement) {
    const DxfPoint o = originOf(view, placement);
    for (const ViewDimension& d : views.dimensions) {
        if (d.view != view) continue;
        writer.writeDimension({o.x + d.u1, o.y + d.v1, 0}, {o.x + d.u2, o.y + d.v2, 0}, placement.textHeight, "QUOTE",
                              dimensionColour, continuous, d.value);
    }
}

}  // namespace

FamilyViews familyViews(const section::DimensionSet& dimensions, double p, double h, double ell) {
    const ProfileGeometry geometry = section::profileGeometry(dimensions);
    const DimensionLetters letters = section::lettersOf(dimensions);
    return dimensions.family == section::Family::P2 ? p2Views(geometry, letters, p, h, ell)
                                                    : flangedViews(geometry, letters, p, h, ell);
}

void writeViewOutline(DxfWriter& writer, const FamilyViews& views, DxfView view, const ViewPlacement& placement) {
    const DxfPoint o = originOf(view, placement);
    for (const ViewRectangle& r : views.rectangles) {
        if (r.view != view) continue;
        writer.writeRectangle({o.x + r.u1, o.y + r.v1, 0}, {o.x + r.u2, o.y + r.v2, 0}, outlineColour, layerOf(view),
                              r.linetype);
    }
    if (view != Section) return;
    for (const ViewWeld& w : views.welds) {
        const DxfPoint joint{o.x + w.u, o.y + w.v, 0};
        const DxfPoint alongWeb{joint.x, joint.y + w.alongWeb * w.leg, 0};
        const DxfPoint alongFlange{joint.x + w.alongFlange * w.leg, joint.y, 0};
        writer.writeTrace(joint, alongWeb, alongFlange, alongFlange, "SECTION", outlineColour);
    }
}

void writeViews(DxfWriter& writer, const section::DimensionSet& dimensions, const ViewPlacement& placement) {
    const FamilyViews views =
        familyViews(dimensions, placement.pieceLength, placement.textHeight, placement.pieceLength);
    for (DxfView view : {Section, Lateral, Plan}) {
        writeViewOutline(writer, views, view, placement);
        writeViewDimensions(writer, views, view, placement);
    }
}

}  // namespace lomi::output
