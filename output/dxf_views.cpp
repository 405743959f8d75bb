#include "output/dxf_views.h"

#include <algorithm>
#include <initializer_list>

#include "section/display_units.h"

namespace lomi::output {

namespace {

using section::Dimension;
using enum DxfView;

constexpr std::string_view continuous = "CONTINUOUS";
constexpr std::string_view hidden = "HIDDEN";
constexpr std::int16_t outlineColour = 5;
constexpr std::int16_t dimensionColour = 4;

constexpr double down = -1, up = 1, left = -1, right = 1;

// Rows given with a condition: the rows whose condition fails are left out.
template <typename Item>
void add(std::vector<Item>& items, std::initializer_list<Item> rows, bool when = true) {
    if (when) items.insert(items.end(), rows);
}

FamilyViews p2Views(const section::DimensionSet& d, double p, double h, double ell) {
    const double H = d.get(Dimension::H), T = d.get(Dimension::T), B = d.get(Dimension::B), F = d.get(Dimension::F),
                 W = d.get(Dimension::W);
    const double g = section::weldLeg(d.get(Dimension::Throat));
    FamilyViews v;
    add(v.rectangles, {
                          {Section, 0, H + F, B, H, continuous},
                          {Section, W, H, W + T, 0, continuous},
                          {Lateral, 0, H + F, p, H, continuous},
                          {Lateral, 0, H, p, 0, continuous},
                          {Plan, 0, 0, B, p, continuous},
                          {Plan, W, 0, W + T, p, hidden},
                      });
    add(v.welds, {
                     {W, H, down, left, g <= W ? g : 0},
                     {W + T, H, down, right, B - g - W >= T ? g : 0},
                 });
    add(v.dimensions, {
                          {Section, 0, H + F + 2 * h, B, H + F + 2 * h, B},
                          {Section, -2 * h, 0, -2 * h, H, H},
                          {Section, -2 * h, H, -2 * h, H + F, F},
                          {Section, 0, -2 * h, W, -2 * h, W},
                          {Section, W, -2 * h, W + T, -2 * h, T},
                          {Section, W + T, -2 * h, B, -2 * h, B - W - T},
                          {Lateral, 0, -2 * h, ell, -2 * h, ell},
                          {Lateral, ell + 2 * h, 0, ell + 2 * h, H, H},
                          {Lateral, ell + 2 * h, H, ell + 2 * h, H + F, F},
                          {Plan, 0, -4 * h, B, -4 * h, B},
                          {Plan, 0, -2 * h, W, -2 * h, W},
                          {Plan, W, -2 * h, W + T, -2 * h, T},
                          {Plan, W + T, -2 * h, B, -2 * h, B - W - T},
                      });
    return v;
}

// Families P3 and P4 share the flanges and the lateral view; P4 has a
// second web of thickness L at the clear distance Z, and its lower flange
// only when S is not 0.
FamilyViews flangedViews(const section::DimensionSet& d, double p, double h, double ell) {
    const bool box = d.family == section::Family::P4;
    const double H = d.get(Dimension::H), T = d.get(Dimension::T), B = d.get(Dimension::B), F = d.get(Dimension::F),
                 C = d.get(Dimension::C), S = d.get(Dimension::S), W = d.get(Dimension::W), X = d.get(Dimension::X),
                 L = d.get(Dimension::L), Z = d.get(Dimension::Z);
    const double g = section::weldLeg(d.get(Dimension::Throat));
    const double a = X - W;  // left end of the upper flange
    const double r = X + T + Z + L;
    const double m = std::min(-2 * h, a - 2 * h);
    const double top = S + H + F;
    const bool lower = !box || S != 0;
    const std::string_view leftPart = X <= W ? hidden : continuous;
    const std::string_view rightPart = a + B >= C ? hidden : continuous;
    const auto fits = [g](bool condition) { return condition ? g : 0.0; };

    FamilyViews v;
    add(v.rectangles, {{Section, a, top, a + B, S + H, continuous}, {Section, X, S + H, X + T, S, continuous}});
    add(v.rectangles, {{Section, X + T + Z, S + H, r, S, continuous}}, box);
    add(v.rectangles, {{Section, 0, S, C, 0, continuous}}, lower);
    add(v.rectangles, {{Lateral, 0, top, p, S + H, continuous}, {Lateral, 0, S + H, p, S, continuous}});
    add(v.rectangles, {{Lateral, 0, S, p, 0, continuous}}, lower);
    add(v.rectangles, {{Plan, a, 0, a + B, p, continuous}});
    if (box) {
        add(v.rectangles, {{Plan, 0, 0, a + B, p, leftPart}, {Plan, C, 0, a, p, rightPart}}, lower);
        add(v.rectangles, {{Plan, X, 0, X + T, p, hidden}, {Plan, X + T + Z, 0, r, p, hidden}});
    } else {
        add(v.rectangles, {
                              {Plan, 0, 0, a, p, leftPart},
                              {Plan, C, 0, a + B, p, rightPart},
                              {Plan, X, 0, X + T, p, hidden},
                          });
    }

    if (box) {
        add(v.welds, {{X, S + H, down, left, fits(g <= W)}, {r, S + H, down, right, fits(B - W - L - T - Z >= g)}});
        add(v.welds, {{X, S, up, left, fits(g <= X)}, {r, S, up, right, fits(C - L - T - Z - X >= g)}}, lower);
    } else {
        add(v.welds, {
                         {X, S + H, down, left, fits(g <= W)},
                         {X + T, S + H, down, right, fits(B - g - W >= T)},
                         {X, S, up, left, fits(g <= X)},
                         {X + T, S, up, right, fits(C - g - X >= T)},
                     });
    }

    // Chains along a row (fixed v) or a column (fixed u): each segment runs
    // from its first to its second coordinate.
    struct Segment {
        double from, to, value;
    };
    const auto row = [&v](DxfView view, double at, std::initializer_list<Segment> segments) {
        for (const Segment& s : segments) v.dimensions.push_back({view, s.from, at, s.to, at, s.value});
    };
    const auto column = [&v](DxfView view, double at, std::initializer_list<Segment> segments) {
        for (const Segment& s : segments) v.dimensions.push_back({view, at, s.from, at, s.to, s.value});
    };

    const double above = top + 2 * h, farAbove = top + 4 * h;
    if (box) {
        row(Section, farAbove, {{a, a + B, B}});
        row(Section, above,
            {{a, X, W}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, r, L}, {r, a + B, B - W - L - T - Z}});
        column(Section, m, {{0, S, S}, {S, S + H, H}, {S + H, top, F}});
        row(Section, -2 * h,
            {{0, X, X}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, r, L}, {r, C, C - L - T - Z - X}});
    } else {
        row(Section, farAbove, {{a, a + B, B}});
        row(Section, above, {{a, X, W}, {X, X + T, T}, {X + T, a + B, B - W - T}});
        column(Section, -2 * h, {{0, S, S}, {S, S + H, H}, {S + H, top, F}});
        row(Section, -2 * h, {{0, X, X}, {X, X + T, T}, {X + T, C, C - X - T}});
    }
    row(Section, -4 * h, {{0, C, C}});

    row(Lateral, -2 * h, {{0, ell, ell}});
    column(Lateral, ell + 2 * h, {{0, S, S}, {S, S + H, H}, {S + H, top, F}});

    row(Plan, -4 * h, {{0, C, C}});
    if (box) {
        row(Plan, -2 * h,
            {{0, X, X}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, r, L}, {r, C, C - L - T - Z - X}});
        row(Plan, ell + 4 * h, {{a, a + B, B}});
        row(Plan, ell + 2 * h, {{a, X, W}, {X, X + T, T}, {X + T, X + T + Z, Z}, {X + T + Z, a + B, B - W - T - Z}});
    } else {
        row(Plan, -2 * h, {{0, X, X}, {X, X + T, T}, {X + T, C, C - X - T}});
        row(Plan, ell + 4 * h, {{a, a + B, B}});
        row(Plan, ell + 2 * h, {{a, X, W}, {X, X + T, T}, {X + T, a + B, B - W - T}});
    }
    column(Plan, m, {{0, ell, ell}});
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
    return dimensions.family == section::Family::P2 ? p2Views(dimensions, p, h, ell)
                                                    : flangedViews(dimensions, p, h, ell);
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
