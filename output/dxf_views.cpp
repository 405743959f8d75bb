#include "output/dxf_views.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "section/geometry.h"

namespace lomi::output {

namespace {

using section::DimensionLetters;
using section::Family;
using section::PlateRole;
using section::ProfileGeometry;
using section::ProfilePlate;
using section::ProfileWeld;
using enum DxfView;

constexpr std::string_view continuous = "CONTINUOUS";
constexpr std::string_view hidden = "HIDDEN";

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
using Segment = ChainSegment;
using Chain = std::vector<Segment>;

void row(FamilyViews& v, DxfView view, double at, const Chain& chain) {
    for (const Segment& s : chain) v.dimensions.push_back({view, s.from, at, s.to, at, s.value});
}

void column(FamilyViews& v, DxfView view, double at, const Chain& chain) {
    for (const Segment& s : chain) v.dimensions.push_back({view, at, s.from, at, s.to, s.value});
}

// The lateral and plan views repeat chains of the section view.
const Chain& chainOn(const std::vector<SectionChain>& chains, ChainSide side, int order) {
    const auto chain = std::find_if(chains.begin(), chains.end(),
                                    [&](const SectionChain& c) { return c.side == side && c.order == order; });
    return chain->segments;
}

// The section view's chains, a row 2h beyond the last; the heights at the
// left clear of both flanges, whichever reaches further left.
void addSectionDimensions(FamilyViews& v, const std::vector<SectionChain>& chains, Family family,
                          const DimensionLetters& d, double h) {
    const double top = d.S + d.H + d.F;
    const double left = family == Family::P2 ? 0 : d.X - d.W;
    for (const SectionChain& chain : chains) {
        const double away = 2 * h * (chain.order + 1);
        switch (chain.side) {
            case ChainSide::Above: row(v, Section, top + away, chain.segments); break;
            case ChainSide::Below: row(v, Section, -away, chain.segments); break;
            case ChainSide::Left: column(v, Section, std::min(-2 * h, left - 2 * h), chain.segments); break;
        }
    }
}

// Below the piece its length, at its right the section's heights.
void addLateralDimensions(FamilyViews& v, const std::vector<SectionChain>& chains, double h, double ell) {
    row(v, Lateral, -2 * h, {{0, ell, ell}});
    column(v, Lateral, ell + 2 * h, chainOn(chains, ChainSide::Left, 0));
}

// Below and above the piece the widths as in the section view (the box's row
// above spans its second web in one segment), the piece length at the left.
void addFlangedPlanDimensions(FamilyViews& v, const std::vector<SectionChain>& chains, const DimensionLetters& d,
                              bool box, double h, double ell) {
    const double B = d.B, T = d.T, W = d.W, X = d.X, Z = d.Z;
    const double a = X - W;
    row(v, Plan, -4 * h, chainOn(chains, ChainSide::Below, 1));
    row(v, Plan, -2 * h, chainOn(chains, ChainSide::Below, 0));
    row(v, Plan, ell + 4 * h, chainOn(chains, ChainSide::Above, 1));
    if (box)
        row(v, Plan, ell + 2 * h,
            withoutCoincident({{a, X, W}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, a + B, B - W - T - Z}},
                              chainSpan(chains)));
    else
        row(v, Plan, ell + 2 * h, chainOn(chains, ChainSide::Above, 0));
    column(v, Plan, std::min(-2 * h, a - 2 * h), {{0, ell, ell}});
}

// The T's plan shows its flange's width and, nearer the piece, the web's
// place on it.
FamilyViews p2Views(const ProfileGeometry& g, const DimensionLetters& d, double p, double h, double ell) {
    const std::vector<SectionChain> chains = sectionChains(Family::P2, d);
    FamilyViews v = outlineViews(g, p);
    addSectionDimensions(v, chains, Family::P2, d, h);
    addLateralDimensions(v, chains, h, ell);
    row(v, Plan, -4 * h, chainOn(chains, ChainSide::Above, 0));
    row(v, Plan, -2 * h, chainOn(chains, ChainSide::Below, 0));
    return v;
}

FamilyViews flangedViews(const ProfileGeometry& g, const DimensionLetters& d, double p, double h, double ell) {
    const std::vector<SectionChain> chains = sectionChains(g.family, d);
    FamilyViews v = outlineViews(g, p);
    addSectionDimensions(v, chains, g.family, d, h);
    addLateralDimensions(v, chains, h, ell);
    addFlangedPlanDimensions(v, chains, d, g.family == Family::P4, h, ell);
    return v;
}

// ---------------------------------------------------------------------------
// Value texts, measured as CAD readers measure a text of the MONOTXT style

DimensionTextStyle textStyle(double h) {
    return {.height = h,
            .offset = 0.2 * h,
            .below = h / 3,
            .above = h,
            .tickAlong = h / 4,
            .tickAcross = h / 2,
            .clearance = 0.3 * h,
            .rowStep = 2 * h};
}

bool written(const ViewDimension& d) { return d.u1 != d.u2 || d.v1 != d.v2; }
bool hasText(const ViewDimension& d) { return written(d) && d.value != 0.0; }

DimensionLine lineOf(const ViewDimension& d, double h) {
    const double width = hasText(d) ? static_cast<double>(dimensionValueText(d.value).size()) * h * fiveSevenths : 0;
    if (d.v1 == d.v2) return {.row = true, .from = d.u1, .to = d.u2, .at = d.v1, .textWidth = width};
    return {.row = false, .from = d.v1, .to = d.v2, .at = d.u1, .textWidth = width};
}

ViewBox outlineBox(const FamilyViews& views, DxfView view) {
    ViewBox box;
    for (const ViewRectangle& r : views.rectangles)
        if (r.view == view)
            box.add({std::min(r.u1, r.u2), std::min(r.v1, r.v2), std::max(r.u1, r.u2), std::max(r.v1, r.v2)});
    return box;
}

void placeTexts(FamilyViews& v, double h) {
    for (DxfView view : {Section, Lateral, Plan}) {
        std::vector<std::size_t> members;
        std::vector<DimensionLine> lines;
        for (std::size_t i = 0; i < v.dimensions.size(); ++i) {
            if (v.dimensions[i].view != view || !written(v.dimensions[i])) continue;
            members.push_back(i);
            lines.push_back(lineOf(v.dimensions[i], h));
        }
        const std::vector<PlacedText> placed = placeDimensionTexts(lines, outlineBox(v, view), {}, textStyle(h));
        for (std::size_t k = 0; k < members.size(); ++k) {
            v.dimensions[members[k]].shift = placed[k].shift;
            v.dimensions[members[k]].stepped = placed[k].stepped;
        }
    }
}

}  // namespace

FamilyViews familyViews(const section::DimensionSet& dimensions, double p, double h, double ell) {
    const ProfileGeometry geometry = section::profileGeometry(dimensions);
    const DimensionLetters letters = section::lettersOf(dimensions);
    FamilyViews views = dimensions.family == section::Family::P2 ? p2Views(geometry, letters, p, h, ell)
                                                                 : flangedViews(geometry, letters, p, h, ell);
    placeTexts(views, h);
    return views;
}

ViewBox dimensionTextBox(const ViewDimension& d, double h) {
    return dimensionTextBox(lineOf(d, h), {d.shift, d.stepped}, textStyle(h));
}

std::optional<LayoutSegment> dimensionLeader(const ViewDimension& d, double h) {
    if (!d.stepped || !hasText(d)) return std::nullopt;
    return textLeader(lineOf(d, h), {d.shift, d.stepped}, textStyle(h));
}

ViewBox viewBox(const FamilyViews& views, DxfView view, double h) {
    ViewBox box = outlineBox(views, view);
    for (const ViewDimension& d : views.dimensions) {
        if (d.view != view || !written(d)) continue;
        const DimensionLine line = lineOf(d, h);
        box.add(endMarkBox(line, line.from, textStyle(h)));
        box.add(endMarkBox(line, line.to, textStyle(h)));
        box.add(dimensionTextBox(d, h));
    }
    return box;
}

}  // namespace lomi::output
