/*
 * Turns a profile's dimensions and centroid into a class for each plate part, once for axial
 * compression and once for bending about each axis. classify reads the dimensions and picks a
 * routine by profile type; the routine takes its c/t ratios from a width builder, the plastic
 * compressed fraction alpha from the plate areas without welds, and the elastic stress ratio psi
 * from the stored centroid. It then holds each ratio against limits scaled by epsilon. partWidths
 * hands out the same width builders, so a caller sees the very widths a part was judged by. Part
 * numbers tie it together: the builders, the order of classes given to Builder::set and the name
 * tables must agree on them.
 */
#include "classify/rules.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "section/weld_leg.h"

namespace lomi::classify {

using section::Dimension;
using section::Family;
using section::Property;

namespace {

// Stays infinite when multiplied by epsilon, so a finite ratio passes such a limit and gets the
// better class without a special case.
constexpr double unbounded = std::numeric_limits<double>::infinity();

// The dimensions the rules read, each as the single-precision value the
// rules keep, and the weld leg s = sqrt(2) a.
struct Dims : section::DimensionLetters {
    double s = 0;
};

Dims readDims(const section::DimensionSet& d) {
    Dims dims{section::singleLettersOf(d)};
    dims.s = section::weldLegInDouble(dims.throat);
    return dims;
}

// The widths of the parts, in the plates of the section outline (P2: flange
// 0, web 1; P3: top flange 0, web 1, bottom flange 2; P4: top flange 0, left
// web 1, right web 2, bottom flange 3).
struct WidthList {
    // Appends widths without a bounds check. The box with outstands is the fullest case: two webs,
    // two inner flanges and four flange halves fill all maxPartWidths = 8 entries, so one more
    // width there needs a larger array.
    PartWidths list;
    // An internal width from `from` upwards along its axis.
    void internal(std::uint8_t part, std::uint8_t plate, bool alongY, double from, double c, double t) {
        // The values follow the member order of PartWidth, so reordering that struct silently
        // changes their meaning. The seventh value, clearFrom, repeats `from` because an internal
        // width holds no foreign material.
        list.widths[list.count++] = {part, plate, false, alongY, from, from + c, from, c, t};
    }
    // An outstand from its free edge `tip`, its supported edge c away in the
    // direction `inwards` (+1 or -1).
    void outstand(std::uint8_t part, std::uint8_t plate, bool alongY, double tip, double inwards, double c, double t) {
        // The supported edge is worked out from the tip: tip 100, inwards -1 and c 40 give from =
        // 60 and to = 100. For a left-hand tip `from` is therefore greater than `to`.
        list.widths[list.count++] = {part, plate, true, alongY, tip + inwards * c, tip, tip + inwards * c, c, t};
    }
    // The two halves of a flange between its tips `left` and `right`, each an
    // outstand of width c, the left one first.
    void halves(std::uint8_t part, std::uint8_t plate, double left, double right, double c, double t) {
        outstand(part, plate, false, left, +1, c, t);
        outstand(part, plate, false, right, -1, c, t);
    }
};

PartWidths angleWidths(const Dims& d) {
    WidthList w;
    w.outstand(0, 1, true, 0, +1, d.H - d.s, d.T);
    w.outstand(1, 0, false, d.B, -1, d.B - d.T - d.s, d.F);
    return w.list;
}

PartWidths tWidths(const Dims& d) {
    WidthList w;
    w.outstand(0, 1, true, 0, +1, d.H - d.s, d.T);
    // What remains of the flange beside the web and its two weld legs, shared equally: B = 100, T
    // = 10 and s = 5 give 40 on each side, so the halves cover 0 to 40 and 60 to 100.
    const double half = (d.B - d.T - 2 * d.s) / 2;
    w.halves(1, 0, 0, d.B, half, d.F);
    return w.list;
}

PartWidths centredIWidths(const Dims& d) {
    WidthList w;
    w.internal(0, 1, true, d.S + d.s, d.H - 2 * d.s, d.T);
    const double topHalf = (d.B - d.T - 2 * d.s) / 2;
    // The bottom flange starts at x = 0, while the top flange starts at X - W, so the two may be
    // offset and of different width.
    w.halves(1, 0, d.X - d.W, d.X - d.W + d.B, topHalf, d.F);
    const double bottomHalf = (d.C - d.T - 2 * d.s) / 2;
    w.halves(2, 2, 0, d.C, bottomHalf, d.S);
    return w.list;
}

PartWidths channelWidths(const Dims& d) {
    WidthList w;
    w.internal(0, 1, true, d.S + d.s, d.H - 2 * d.s, d.T);
    // A flange's c runs from the tip to the weld leg's distance from the web's
    // outer face; the web and its weld keep their material.
    w.outstand(1, 0, false, d.B, -1, d.B - d.s, d.F);
    w.outstand(2, 2, false, d.C, -1, d.C - d.s, d.S);
    // Relies on the order of the calls above: entry 0 is the web, 1 and 2 the flanges. With X = 0,
    // T = 8, s = 5 and B = 100, c is 95 and runs from x = 5, but the flange's own material starts
    // only at 13.
    w.list.widths[1].clearFrom = w.list.widths[2].clearFrom = d.X + d.T + d.s;
    return w.list;
}

// Without outstands parts 3 and 4 get no width at all, so their ratio must not be asked for;
// closedBox sets their classes directly. The webs count their full height H, with no weld leg
// taken off.
PartWidths boxWidths(const Dims& d, bool outstands) {
    WidthList w;
    w.internal(0, 1, true, d.S, d.H, d.T);
    w.internal(0, 2, true, d.S, d.H, d.T);
    w.internal(1, 0, false, d.X + d.T, outstands ? d.Z : d.B - 2 * d.T, d.F);
    w.internal(2, 3, false, d.X + d.T, outstands ? d.Z : d.C - 2 * d.T, d.S);
    if (outstands) {
        // The bottom outstands are part 3 and the top ones part 4, the reverse of the inner
        // flanges' top-first order; partNames and the class lists follow the same numbering.
        const double bottom = (d.C - d.Z - 2 * (d.s + d.T)) / 2;
        w.halves(3, 3, 0, d.C, bottom, d.S);
        const double top = (d.B - d.Z - 2 * (d.s + d.T)) / 2;
        w.halves(4, 0, d.X - d.W, d.X - d.W + d.B, top, d.F);
    }
    return w.list;
}

double tipInTensionK(double psi) { return limits::tipInTensionK * (1 - psi) * (1 - psi); }

// Collects the classes of one profile. Each list passed to set must be in partNames order and hold
// at most maxParts classes, as nothing checks its length; setting an action again replaces its
// earlier list.
struct Builder {
    Classification result;
    void set(Action action, std::initializer_list<Class> classes) {
        ActionClasses& a = result.byAction[static_cast<std::size_t>(action)];
        a.count = 0;
        for (Class c : classes) a.parts[a.count++] = c;
    }
};

Classification equalAngle(const Dims& d, double eps) {
    Builder b;
    // An exact comparison, with no tolerance: the least difference between the legs or the
    // thicknesses refuses the angle.
    if (d.B != d.H || d.F != d.T) {
        b.result.refusal = messageUnequalAngle;
        return b.result;
    }
    const PartWidths widths = angleWidths(d);
    const double web = widths.ratio(0);
    const double flange = widths.ratio(1);
    // The legs by their outstands, and both class 4 when the angle as a whole
    // fails sheet 3 (h = H + F, b = B, t = T).
    Class webN = classByLimits(web, limits::outstand, eps), flangeN = classByLimits(flange, limits::outstand, eps);
    // Must follow the check of the single legs, since it overrides it. With B = H = 130, F = T =
    // 10, s = 7 and epsilon = 1 the legs have c/t of 12.3 and 11.3, class 3 each, but (b + h) / (2
    // t) = 270 / 20 = 13.5 exceeds 11.5, so both become class 4.
    if (!angleMeetsClassThree(d.H + d.F, d.B, d.T, eps)) webN = flangeN = 4;
    b.set(Action::N, {webN, flangeN});

    // Bending about u: the compressed depth is taken from the plate area
    // Q = F B + T H, so that alpha = ((Q / T) / 4) / (H - F) is about 0.5
    // for an equal angle, which is what the legs see.
    const double plateArea = d.F * d.B + d.T * d.H;
    // For B = H = 100 and F = T = 10 the area is 2000 and alpha = 50 / 90 = 0.56, which gives
    // class 1 and 2 limits of 16.2 and 18 epsilon. H must differ from F, or this divides by zero.
    const double alpha = ((plateArea / d.T) * 0.25) / (d.H - d.F);
    const Class bentLegs = classByLimits(flange, bentOutstandLimits(alpha, false, freeEdgeCompressedK(-1)), eps);
    b.set(Action::Mu, {bentLegs, bentLegs});
    // About v the flange is taken as wholly compressed (alpha = 1) with its stress falling to zero
    // at the supported edge (psi = 0), so k is 0.57 and the class 3 limit about 15.9 epsilon.
    b.set(Action::Mv, {1, classByLimits(flange, bentOutstandLimits(1, false, freeEdgeCompressedK(0)), eps)});
    return b.result;
}

Classification symmetricT(const Dims& d, double eps, double yG) {
    Builder b;
    const PartWidths widths = tWidths(d);
    const double web = widths.ratio(0);
    const double flange = widths.ratio(1);
    const Class flangeN = classByLimits(flange, limits::outstand, eps);
    b.set(Action::N, {classByLimits(web, limits::outstand, eps), flangeN});

    const double plateArea = d.F * d.B + d.T * d.H;
    // Puts the plastic neutral axis where half the plate area lies above it. With B = 100, H = 200
    // and F = T = 10 half the area is 1500 and the flange holds 1000, so the axis is 50 down the
    // web and alpha = 0.25. A flange holding half the area or more leaves the web wholly in
    // tension.
    const double depth = plateArea / 2 <= d.F * d.B ? 0 : (plateArea / 2 - d.F * d.B) / d.T;
    const double alpha = depth / d.H;
    const double psi = -yG / (d.F + d.H - yG);
    const Class webMu = alpha == 0 ? 1 : classByLimits(web, bentOutstandLimits(alpha, true, tipInTensionK(psi)), eps);
    // The flange keeps its axial class because it is the compressed side and is taken as uniformly
    // stressed.
    b.set(Action::Mu, {webMu, flangeN});
    b.set(Action::Mv, {1, classByLimits(flange, bentOutstandLimits(1, false, freeEdgeCompressedK(0)), eps)});
    return b.result;
}

Classification centredI(const Dims& d, double eps, double yG) {
    Builder b;
    const PartWidths widths = centredIWidths(d);
    const double web = widths.ratio(0);
    const double top = widths.ratio(1);
    const double bottom = widths.ratio(2);
    const Class topN = classByLimits(top, limits::outstand, eps);
    const Class bottomN = classByLimits(bottom, limits::outstand, eps);
    // The web gets class 1 or 4 here, never 2 or 3, unlike the flanges with their three limits.
    b.set(Action::N, {internalCompressionCheck(web, eps), topN, bottomN});

    const double plateArea = d.H * d.T + d.F * d.B + d.S * d.C;
    // Starts at the full web height, which stands when the axis falls in the bottom flange; the
    // two branches cover an axis in the top flange and in the web. For equal flanges the depth is
    // H / 2 and alpha 0.5.
    double depth = d.H;
    if (plateArea / 2 <= d.F * d.B)
        depth = 0;
    else if (plateArea / 2 <= d.H * d.T + d.F * d.B)
        depth = (plateArea / 2 - d.F * d.B) / d.T;
    const double alpha = depth / d.H;
    // Measured between the outer faces of the flanges, not the edges of the web. Equal flanges
    // give -1, or a value just beside it when the stored centroid is rounded.
    const double psi = -yG / (d.H + d.S + d.F - yG);
    // Holds for the top flange in compression: the bottom flange is then in tension and gets class
    // 1 unchecked.
    b.set(Action::Mu, {bentInternalClass(web, alpha, psi, eps), topN, 1});
    b.set(Action::Mv, {1, topN, bottomN});
    return b.result;
}

Classification channel(const Dims& d, double eps, double xG) {
    Builder b;
    const PartWidths widths = channelWidths(d);
    const double web = widths.ratio(0);
    const double top = widths.ratio(1);
    const double bottom = widths.ratio(2);
    const Class webN = internalCompressionCheck(web, eps);
    const Class topN = classByLimits(top, limits::outstand, eps);
    b.set(Action::N, {webN, topN, classByLimits(bottom, limits::outstand, eps)});
    b.set(Action::Mu, {classByLimits(web, limits::internalBending, eps), topN, 1});

    // Bending about v: the plastic neutral axis parallel to the web splits
    // the flanges; the part on the web's side and the free part beyond it are
    // judged apart and the flanges take the worse class.
    const double plateArea = d.B * d.F + d.H * d.T + d.S * d.C;
    // The web with the piece of each flange as wide as the web is thick. For B = C = 100, H = 200
    // and all thicknesses 10 it is 2200, more than half the area (2000), so depth is 0: the first
    // case has no compressed flange and no class 1 or 2 limit, and the second has alpha2 = 1.
    const double nearWeb = 2 * d.F * d.T + d.H * d.T;
    const double depth = plateArea / 2 <= nearWeb ? 0 : (plateArea / 2 - nearWeb) / (2 * d.F);
    const double alpha1 = depth / d.B;
    // psi1 is for the web side compressed and psi2 for the tips compressed, so each is the
    // reciprocal of the other. Both divide by a distance from the centroid to an edge, which must
    // not be zero.
    const double psi1 = -(d.B - xG) / xG;
    const Class tipInTension = classByLimits(top, bentOutstandLimits(alpha1, true, tipInTensionK(psi1)), eps);
    const double alpha2 = (d.B - depth) / d.B;
    const double psi2 = -xG / (d.B - xG);
    const Class edgeCompressed = classByLimits(top, bentOutstandLimits(alpha2, false, freeEdgeCompressedK(psi2)), eps);
    const Class flangesMv = std::max(tipInTension, edgeCompressed);
    // The web is judged as if uniformly compressed, its whole height lying on one side of the
    // axis.
    b.set(Action::Mv, {webN, flangesMv, flangesMv});
    return b.result;
}

// Compressed depth of the two webs of a box at full plasticity in bending
// about u.
double boxAlpha(const Dims& d) {
    const double plateArea = d.S * d.C + d.F * d.B + 2 * d.T * d.H;
    double depth = d.H;
    if (plateArea / 2 <= d.F * d.B)
        depth = 0;
    else if (plateArea / 2 <= 2 * d.T * d.H + d.F * d.B)
        depth = ((plateArea / 2 - d.F * d.B) / d.T) * 0.5;
    return depth / d.H;
}

double boxPsi(const Dims& d, double yG) { return -yG / (d.S + d.F + d.H - yG); }

Classification closedBox(const Dims& d, double eps, double yG) {
    Builder b;
    if (d.S == 0) {
        b.result.refusal = messageNoBottomFlange;
        return b.result;
    }
    // The welds of a closed box lie outside the flanges' free widths.
    const PartWidths widths = boxWidths(d, false);
    const double web = widths.ratio(0);
    const double top = widths.ratio(1);
    const double bottom = widths.ratio(2);
    // The last two classes stand for outstands this type lacks; class 1 keeps the list at the
    // family's five parts without affecting the highest class.
    b.set(Action::N, {internalCompressionCheck(web, eps), internalCompressionCheck(top, eps),
                      internalCompressionCheck(bottom, eps), 1, 1});
    // The top flange is held to three limits here but to the single check under N: at epsilon = 1
    // a c/t of 40 is class 1 in compression and class 3 in bending.
    b.set(Action::Mu, {bentInternalClass(web, boxAlpha(d), boxPsi(d, yG), eps),
                       classByLimits(top, limits::internalCompression, eps), 1, 1, 1});
    b.set(Action::Mv,
          {classByLimits(web, limits::internalCompression, eps), classByLimits(top, limits::internalBending, eps),
           classByLimits(bottom, limits::internalBending, eps), 1, 1});
    return b.result;
}

Classification boxWithOutstands(const Dims& d, double eps, double yG) {
    Builder b;
    if (d.S == 0) {
        b.result.refusal = messageNoBottomFlange;
        return b.result;
    }
    const PartWidths widths = boxWidths(d, true);
    const double web = widths.ratio(0);
    const double top = widths.ratio(1);
    const double bottom = widths.ratio(2);
    const double bottomOutstand = widths.ratio(3);
    const double topOutstand = widths.ratio(4);
    const Class topOutstandClass = classByLimits(topOutstand, limits::outstand, eps);
    const Class bottomOutstandClass = classByLimits(bottomOutstand, limits::outstand, eps);
    b.set(Action::N, {internalCompressionCheck(web, eps), internalCompressionCheck(top, eps),
                      internalCompressionCheck(bottom, eps), bottomOutstandClass, topOutstandClass});
    // Only the bottom flange and its outstands are in tension and take class 1; the top outstands
    // are checked like those of a compressed flange.
    b.set(Action::Mu, {bentInternalClass(web, boxAlpha(d), boxPsi(d, yG), eps),
                       classByLimits(top, limits::internalCompression, eps), 1, 1, topOutstandClass});
    b.set(Action::Mv,
          {classByLimits(web, limits::internalCompression, eps), classByLimits(top, limits::internalBending, eps),
           classByLimits(bottom, limits::internalBending, eps), bottomOutstandClass, topOutstandClass});
    return b.result;
}

// Entry i names part i of the classes and widths, so these tables change only together with the
// builders and the set calls.
constexpr std::array<std::string_view, 2> namesP2{"web", "flange"};
constexpr std::array<std::string_view, 3> namesP3{"web", "top_flange", "bottom_flange"};
constexpr std::array<std::string_view, 5> namesP4{"web", "top_flange", "bottom_flange", "bottom_outstand",
                                                  "top_outstand"};

}  // namespace

// Expects the limits in ascending order, as the first one met decides. A NaN ratio fails every
// comparison and comes out as class 4.
Class classByLimits(double ratio, limits::LimitSet multiples, double epsilon) {
    if (ratio <= multiples.l1 * epsilon) return 1;
    if (ratio <= multiples.l2 * epsilon) return 2;
    if (ratio <= multiples.l3 * epsilon) return 3;
    return 4;
}

Class internalCompressionCheck(double ratio, double epsilon) {
    return ratio <= limits::internalCompressionCheck * epsilon ? 1 : 4;
}

Class bentInternalClass(double ratio, double alpha, double psi, double epsilon) {
    if (alpha == 0) return 1;
    return classByLimits(ratio, bentInternalLimits(alpha, psi), epsilon);
}

limits::LimitSet bentInternalLimits(double alpha, double psi) {
    using namespace limits;
    LimitSet set{unbounded, unbounded, 0};
    // The two formulas nearly meet at the split: at alpha = 0.5 the lower one gives 72 and 83, and
    // the upper one tends to 72 and 82.9. Above the split the divisor is more than 5.5, so it
    // cannot reach zero.
    if (alpha > bentInternalAlphaSplit) {
        const double divisor = bentInternalAlphaSlope * alpha - 1;
        set.l1 = bentInternalHighAlpha1 / divisor;
        set.l2 = bentInternalHighAlpha2 / divisor;
    } else if (alpha > 0) {
        set.l1 = bentInternalLowAlpha1 / alpha;
        set.l2 = bentInternalLowAlpha2 / alpha;
    }
    // The branch keeps the root real and the first divisor positive, at least 0.34. The results
    // almost agree at psi = -1, about 123.5 against 124, so a centroid rounded to either side
    // hardly moves the limit.
    set.l3 = psi > -1 ? bentInternalThree / (bentInternalThreeBase + bentInternalThreeSlope * psi)
                      : bentInternalThreeLowPsi * (1 - psi) * std::sqrt(-psi);
    return set;
}

// Class 1 and 2 limits of an outstand in bending, l / alpha or
// l / alpha^1.5; both unbounded when no part of it is compressed.
limits::LimitSet bentOutstandLimits(double alpha, bool tipInTension, double kSigma) {
    const double three = limits::classThreeFactor * std::sqrt(kSigma);
    if (alpha <= 0) return {unbounded, unbounded, three};
    // As alpha is at most 1, the power 1.5 makes the tip-in-tension limits the wider ones: alpha =
    // 0.25 gives 9 / 0.125 = 72 instead of 36.
    const double divisor = tipInTension ? alpha * std::sqrt(alpha) : alpha;
    return {limits::outstandAlpha1 / divisor, limits::outstandAlpha2 / divisor, three};
}

bool angleMeetsClassThree(double h, double b, double t, double epsilon) {
    return h / t <= limits::angleLeg * epsilon && (b + h) / (2 * t) <= limits::angleMeanLeg * epsilon;
}

double freeEdgeCompressedK(double psi) {
    const auto& k = limits::freeEdgeCompressedK;
    return k[0] + k[1] * psi + k[2] * psi * psi;
}

bool validYieldStrength(double fy) { return fy >= minYieldStrength && fy <= maxYieldStrength; }

std::string_view yieldStrengthRange() {
    static_assert(minYieldStrength == 100 && maxYieldStrength == 1000, "the text names the range");
    return "100 <= fy <= 1000 N/mm2";
}

// The quotient and root are taken in double and only the result is narrowed. For fy = 355 epsilon
// is about 0.814, which lowers an outstand's class 1 limit from 9 to about 7.3.
float epsilonFor(float fy) { return static_cast<float>(std::sqrt(235.0 / fy)); }

std::string_view caption(Action action) {
    switch (action) {
        case Action::N: return "N";
        case Action::Mu: return "Mu";
        case Action::Mv: return "Mv";
    }
    return "";
}

// The worst part decides for the whole section. An action without parts, as after a refusal, gives
// 0, which is not a class.
Class ActionClasses::section() const {
    Class highest = 0;
    for (std::size_t i = 0; i < count; ++i) highest = std::max(highest, parts[i]);
    return highest;
}

std::string_view refusalReason(int message) {
    switch (message) {
        case messageUnequalAngle: return "an angle is classified only with equal legs and thicknesses";
        case messageTypeThree: return "a T with the web at any position is not classified";
        case messageTypeSix: return "an I with the web at any position is not classified";
        case messageTypeNine: return "a box with the webs at any positions is not classified";
        case messageNoBottomFlange: return "a box without bottom flange is not classified";
    }
    return "not classified";
}

// The spans point at constants that last as long as the program, so callers may keep them.
std::span<const std::string_view> partNames(Family family) {
    switch (family) {
        case Family::P2: return namesP2;
        case Family::P3: return namesP3;
        case Family::P4: return namesP4;
    }
    return {};
}

// The first match is enough, since all widths of one part are built with the same c and t. Ask
// only for a part its builder adds: otherwise this asserts, or with assertions off returns 0,
// which reads as class 1.
double PartWidths::ratio(std::size_t part) const {
    for (const PartWidth& width : all())
        if (width.part == part) return width.ratio();
    assert(!"no width of this part");
    return 0;
}

PartWidths partWidths(section::ProfileType type, const section::DimensionSet& dimensions) {
    const Dims d = readDims(dimensions);
    switch (type) {
        case 1: return angleWidths(d);
        case 2: return tWidths(d);
        case 4: return centredIWidths(d);
        case 5: return channelWidths(d);
        // A box without bottom flange gets no widths, matching its refusal in classify. An unequal
        // angle does get widths, although classify refuses it.
        case 7: return d.S == 0 ? PartWidths{} : boxWidths(d, false);
        case 8: return d.S == 0 ? PartWidths{} : boxWidths(d, true);
        default: return {};
    }
}

Classification classify(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, float fy) {
    const float eps = epsilonFor(fy);
    const Dims d = readDims(dimensions);
    // The centroid heights and distances enter only through psi, so they affect class 3 limits
    // alone; the angle needs neither.
    const double yG = record.properties[Property::Yg];
    const double xG = record.properties[Property::Xg];
    Classification result;
    switch (type) {
        case 1: result = equalAngle(d, eps); break;
        case 2: result = symmetricT(d, eps, yG); break;
        case 3: result.refusal = messageTypeThree; break;
        case 4: result = centredI(d, eps, yG); break;
        case 5: result = channel(d, eps, xG); break;
        case 6: result.refusal = messageTypeSix; break;
        case 7: result = closedBox(d, eps, yG); break;
        case 8: result = boxWithOutstands(d, eps, yG); break;
        case 9: result.refusal = messageTypeNine; break;
        default:
            assert(!"not a profile type");
            result.refusal = messageTypeNine;
            break;
    }
    // Set after the switch because each routine's result replaces the whole struct. A refused
    // profile therefore still reports its epsilon, while the next line empties its classes.
    result.epsilon = eps;
    if (!result.classified()) result.byAction = {};
    return result;
}

}  // namespace lomi::classify
