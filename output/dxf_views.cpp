#include "output/dxf_views.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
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
// Value texts that do not fit their segments

// Between a text and the tick at the end of its segment, and between texts.
// Texts on one line stand at least a character apart, so that two numbers
// never read as one.
constexpr double tickClearance = 0.3;  // times h, from the segment's end
constexpr double textGapAlong = 0.75;  // times h, in the direction of reading
constexpr double textGapAcross = 0.15;
constexpr int stepRows = 8;  // rows tried beyond the outermost one

// A dimension as it lies: along u (a row) or v (a column) from `from` to
// `to`, at `at` across; `sign` +1 when it runs towards larger coordinates.
struct Lie {
    bool row;
    double from, to, at, sign;
    double low() const { return std::min(from, to); }
    double high() const { return std::max(from, to); }
    // The direction across the line in which its text stands: to the left of
    // the line's direction.
    double up() const { return row ? sign : -sign; }
};

Lie lieOf(const ViewDimension& d) {
    if (d.v1 == d.v2) return {true, d.u1, d.u2, d.v1, d.u2 >= d.u1 ? 1.0 : -1.0};
    return {false, d.v1, d.v2, d.u1, d.v2 >= d.v1 ? 1.0 : -1.0};
}

// Boxes from along and across ranges of a dimension's axis.
ViewBox boxOf(const Lie& l, double along0, double along1, double across0, double across1) {
    const double a0 = std::min(along0, along1), a1 = std::max(along0, along1);
    const double c0 = std::min(across0, across1), c1 = std::max(across0, across1);
    return l.row ? ViewBox{a0, c0, a1, c1} : ViewBox{c0, a0, c1, a1};
}

bool written(const ViewDimension& d) { return d.u1 != d.u2 || d.v1 != d.v2; }
bool hasText(const ViewDimension& d) { return written(d) && d.value != 0.0; }

double textWidth(const ViewDimension& d, double h) {
    return static_cast<double>(dimensionValueText(d.value).size()) * h * fiveSevenths;
}

// The perpendicular tick and the 45-degree stroke at one end.
ViewBox tickBox(const Lie& l, double end, double h) {
    return boxOf(l, end - h / 4, end + h / 4, l.at - h / 2, l.at + h / 2);
}

bool overlaps(const ViewBox& a, const ViewBox& b, double gapU, double gapV) {
    return a.u0 < b.u1 + gapU && b.u0 < a.u1 + gapU && a.v0 < b.v1 + gapV && b.v0 < a.v1 + gapV;
}

ViewBox outlineBox(const FamilyViews& views, DxfView view) {
    ViewBox box;
    for (const ViewRectangle& r : views.rectangles)
        if (r.view == view)
            box.add({std::min(r.u1, r.u2), std::min(r.v1, r.v2), std::max(r.u1, r.u2), std::max(r.v1, r.v2)});
    return box;
}

bool fitsItsSegment(const ViewDimension& d, double h) {
    const Lie l = lieOf(d);
    return textWidth(d, h) + 2 * tickClearance * h <= l.high() - l.low();
}

// The room beside the end `end` of a segment: the length of the written
// segment of the same line that ends there, infinity when none does, and 0
// when that segment's own text leaves it too, since a text standing over
// another segment is read as that segment's value unless the segment shows
// its own.
double roomBeside(const std::vector<ViewDimension>& all, const std::vector<std::size_t>& view, const Lie& l, double end,
                  double h) {
    for (std::size_t i : view) {
        const Lie other = lieOf(all[i]);
        if (other.row != l.row || other.at != l.at || other.low() == other.high()) continue;
        if (other.low() != end && other.high() != end) continue;
        if (other.low() == l.low() && other.high() == l.high()) continue;  // the segment itself
        if (hasText(all[i]) && !fitsItsSegment(all[i], h)) return 0;
        return other.high() - other.low();
    }
    return std::numeric_limits<double>::infinity();
}

class TextLayout {
public:
    TextLayout(std::vector<ViewDimension>& all, std::vector<std::size_t> view, ViewBox outline, double h)
        : all_(all), view_(std::move(view)), outline_(outline), h_(h) {
        obstacles_.push_back(outline_);
        for (std::size_t i : view_) {
            const Lie l = lieOf(all_[i]);
            obstacles_.push_back(tickBox(l, l.from, h_));
            obstacles_.push_back(tickBox(l, l.to, h_));
        }
    }

    // Texts that fit stay beside the middle of their segments; the others
    // are placed after them, in the order they are written.
    void run() {
        std::vector<std::size_t> wide;
        for (std::size_t i : view_) {
            ViewDimension& d = all_[i];
            if (!hasText(d)) continue;
            if (fitsItsSegment(d, h_))
                texts_.push_back(dimensionTextBox(d, h_));
            else
                wide.push_back(i);
        }
        for (std::size_t i : wide) place(all_[i]);
    }

private:
    bool free(const ViewBox& box, bool row) const {
        for (const ViewBox& o : obstacles_)
            if (overlaps(box, o, 0, 0)) return false;
        const double along = textGapAlong * h_, across = textGapAcross * h_;
        for (const ViewBox& t : texts_)
            if (row ? overlaps(box, t, along, across) : overlaps(box, t, across, along)) return false;
        return true;
    }

    // Tries a shift; keeps it and its box when the box is free.
    bool tryShift(ViewDimension& d, DimensionTextShift shift) {
        d.shift = shift;
        const ViewBox box = dimensionTextBox(d, h_);
        if (!free(box, lieOf(d).row)) return false;
        texts_.push_back(box);
        return true;
    }

    void place(ViewDimension& d) {
        const Lie l = lieOf(d);
        const double w = textWidth(d, h_);
        const double middle = (l.from + l.to) / 2;
        // Beside the segment, just outside the tick at either end, first on
        // the side with more room.
        const double beyondHigh = l.high() + tickClearance * h_ + w / 2;
        const double beyondLow = l.low() - tickClearance * h_ - w / 2;
        const double roomHigh = roomBeside(all_, view_, l, l.high(), h_);
        const double roomLow = roomBeside(all_, view_, l, l.low(), h_);
        const std::pair<double, double> sides[2] = {
            roomHigh >= roomLow ? std::pair{beyondHigh, roomHigh} : std::pair{beyondLow, roomLow},
            roomHigh >= roomLow ? std::pair{beyondLow, roomLow} : std::pair{beyondHigh, roomHigh}};
        for (const auto& [centre, room] : sides)
            if (room > 0 && tryShift(d, {(centre - middle) * l.sign, 0})) return;
        // A row of its own beyond the outermost row on the side of the view
        // the line stands on.
        const double outlineMiddle = l.row ? (outline_.v0 + outline_.v1) / 2 : (outline_.u0 + outline_.u1) / 2;
        const double out = l.at >= outlineMiddle ? 1.0 : -1.0;
        double outermost = l.at;
        for (std::size_t i : view_) {
            const Lie other = lieOf(all_[i]);
            if (other.row == l.row && (other.at - outlineMiddle) * out > 0)
                outermost = out > 0 ? std::max(outermost, other.at) : std::min(outermost, other.at);
        }
        // In such a row the text may move along by up to two text widths to
        // clear another text stepped there.
        const double step = 0.25 * w + 0.2 * h_;
        for (int j = 1; j <= stepRows; ++j) {
            const double across = (outermost + out * 2 * h_ * j - l.at) * l.up();
            for (int m = 0; m <= 16; ++m) {
                const double along = (m + 1) / 2 * step * (m % 2 == 0 ? -1 : 1);
                if (tryShift(d, {along, across})) return;
            }
        }
        texts_.push_back(dimensionTextBox(d, h_));  // the last row tried, come what may
    }

    std::vector<ViewDimension>& all_;
    std::vector<std::size_t> view_;
    ViewBox outline_;
    double h_;
    std::vector<ViewBox> obstacles_;
    std::vector<ViewBox> texts_;
};

void placeTexts(FamilyViews& v, double h) {
    for (DxfView view : {Section, Lateral, Plan}) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < v.dimensions.size(); ++i)
            if (v.dimensions[i].view == view && written(v.dimensions[i])) members.push_back(i);
        TextLayout(v.dimensions, std::move(members), outlineBox(v, view), h).run();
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

void ViewBox::add(const ViewBox& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    u0 = std::min(u0, other.u0), v0 = std::min(v0, other.v0);
    u1 = std::max(u1, other.u1), v1 = std::max(v1, other.v1);
}

ViewBox dimensionTextBox(const ViewDimension& d, double h) {
    if (!hasText(d)) return {};
    const Lie l = lieOf(d);
    const double w = textWidth(d, h);
    const double centre = (l.from + l.to) / 2 + l.sign * d.shift.along;
    const double baseline = l.at + l.up() * (0.2 * h + d.shift.across);
    return boxOf(l, centre - w / 2, centre + w / 2, baseline - l.up() * h / 3, baseline + l.up() * h);
}

ViewBox viewBox(const FamilyViews& views, DxfView view, double h) {
    ViewBox box = outlineBox(views, view);
    for (const ViewDimension& d : views.dimensions) {
        if (d.view != view || !written(d)) continue;
        const Lie l = lieOf(d);
        box.add(tickBox(l, l.from, h));
        box.add(tickBox(l, l.to, h));
        box.add(dimensionTextBox(d, h));
    }
    return box;
}

}  // namespace lomi::output
