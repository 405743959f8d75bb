/*
 * Checks a section against design forces and collects each result as a row holding a resistance,
 * an action and their ratio. designCheck may refuse first; otherwise it classes the section
 * separately for N, Mu and Mv, since the class depends on the direction and sign of the stress.
 * Those class records then choose the area or modulus behind the axial, bending and interaction
 * rows. Shear must run before interaction, because its summed plastic resistance and its
 * web-buckling result decide which interaction rule applies. Welds and the combined check come
 * last. bendingResistance reuses the same class and modulus steps for one action without building
 * rows.
 */
#include "classify/design_check.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

#include "classify/plastic_interaction.h"
#include "section/families.h"
#include "section/geometry.h"

namespace lomi::classify {

using section::Property;

namespace {

// As a limit it is met by every finite c/t, so a width given it comes out as class 1 and cannot
// raise the class of the section.
constexpr double unbounded = std::numeric_limits<double>::infinity();

// The section's plates and welds about its gross centroid with the axes x
// and y (the axes the resistances bend about), each yielding at its design
// strength: `web` on the webs, `rest` elsewhere.
PlasticSection blockSection(const section::SectionOutline& outline, const section::ProfileRecord& record, double rest,
                            double web, double welds) {
    ElementStrengths strengths;
    // Every plate and weld first gets the common strength, then the web entries are overwritten.
    // With rest = 1 and web = 0.6, a three-plate section ends as 1, 0.6, 1 and a box as 1, 0.6,
    // 0.6, 1.
    strengths.plates.fill(rest);
    strengths.welds.fill(welds);
    // P2: flange 0, web 1; P3: top flange 0, web 1, bottom flange 2; P4: top
    // flange 0, webs 1 and 2, bottom flange 3.
    strengths.plates[1] = web;
    // The plate count has to be tested because in a three-plate section index 2 is the bottom
    // flange, which must keep `rest`.
    if (outline.plateCount == 4) strengths.plates[2] = web;
    const section::SectionProperties& p = record.properties;
    // alpha = 0 keeps the block's axes parallel to x and y, whatever principal angle the record
    // may hold.
    return plasticSection(outline, {.xg = p[Property::Xg], .yg = p[Property::Yg], .alpha = 0}, strengths);
}

// The plastic neutral axis of pure bending about x (Mu) or y (Mv), in the
// outline's coordinates.
double plasticNeutralAxis(const section::SectionOutline& outline, const section::ProfileRecord& record, bool aboutU) {
    // With one strength everywhere its size has no influence on where the axis falls, so unit
    // strengths do and no steel grade is needed.
    const PlasticSection block = blockSection(outline, record, 1, 1, 1);
    const double offset = offsetCarrying(block, aboutU ? 0 : std::numbers::pi / 2, 0);
    // The offset is measured from the gross centroid, so the centroid is added back: an offset of
    // -15 with yg = 120 gives 105 in the outline's coordinates, the system in which the part
    // widths and plate corners are given.
    return offset + (aboutU ? block.axes.yg : block.axes.xg);
}

// ---------------------------------------------------------------------------
// Classes

struct Axes {
    double elastic = 0;  // the gross centroid's coordinate on the axis of the gradient
    double plastic = 0;  // the plastic neutral axis
};

// The whole width carries the same compression, so alpha and psi are both 1 and the tabulated
// limits only need scaling by epsilon. For fy = 355, epsilon is 0.814, and a limit of 14 drops to
// 11.4. The class itself is left to classOf, which must run afterwards.
void uniform(WidthClass& w, double epsilon) {
    w.stress = PartStress::Compression;
    w.alpha = w.psi = 1;
    const limits::LimitSet& m = w.outstand ? limits::outstand : limits::internalCompression;
    w.limits = {m.l1 * epsilon, m.l2 * epsilon, m.l3 * epsilon};
}

// The infinite limits make classOf return 1. As the section takes the highest class of its widths,
// a width in tension then has no influence on the result.
void notCompressed(WidthClass& w) {
    w.stress = PartStress::NotCompressed;
    w.alpha = 0;
    w.psi = 1;
    w.limits = {unbounded, unbounded, unbounded};
}

// A width along the gradient, its ends carrying the elastic stresses
// sigmaFrom, sigmaTo (compression positive) and its compressed fraction
// alpha at full plasticity: Table 5.2 sheet 1 or 2 with alpha, psi at the
// ends of c.
void graded(WidthClass& w, double sigmaFrom, double sigmaTo, double alpha, double epsilon) {
    const double sigma1 = std::max(sigmaFrom, sigmaTo);
    // From here on sigma1 is positive, which the ratios below rely on: each branch divides by the
    // larger of the two stresses. A width with no compressed end has no stress ratio to classify
    // by and leaves here.
    if (!(sigma1 > 0)) return notCompressed(w);
    w.alpha = alpha;
    limits::LimitSet m;
    if (!w.outstand) {
        w.stress = PartStress::Bending;
        // Smaller over larger end stress, so psi is at most 1 before snapping and negative when
        // the neutral axis crosses the width. Ends at -60 and 140 give -60 / 140 = -0.43.
        w.psi = snappedStressRatio(std::min(sigmaFrom, sigmaTo) / sigma1);
        m = bentInternalLimits(alpha, w.psi);
    } else if (sigmaTo >= sigmaFrom) {
        // `to` is the free edge: the tip the more compressed (EN 1993-1-5 Table 4.2, upper rows).
        w.stress = PartStress::TipCompressed;
        // Here sigmaTo is the larger stress and therefore the positive divisor; the branch below
        // divides by sigmaFrom for the same reason. The flag passed to outstandBucklingFactor and
        // the one passed to bentOutstandLimits have opposite senses: true means tip compressed in
        // the first and tip in tension in the second.
        w.psi = snappedStressRatio(sigmaFrom / sigmaTo);
        w.kSigma = outstandBucklingFactor(w.psi, true);
        m = bentOutstandLimits(alpha, false, w.kSigma);
    } else {
        // `from`, the supported edge, is the more compressed end. The tip may still be in
        // compression, only less so: stresses of 100 at the root and 40 at the tip also come here,
        // with psi = 0.4.
        w.stress = PartStress::TipInTension;
        w.psi = snappedStressRatio(sigmaTo / sigmaFrom);
        w.kSigma = outstandBucklingFactor(w.psi, false);
        m = bentOutstandLimits(alpha, true, w.kSigma);
    }
    w.limits = {m.l1 * epsilon, m.l2 * epsilon, m.l3 * epsilon};
}

// A ratio exactly on a limit gets the better class. The tests run from the strictest limit
// upwards, so the limits must already be set, scaled and in rising order. A ratio that is not a
// number fails all three comparisons and ends as class 4.
Class classOf(const WidthClass& w) {
    const double r = w.ratio();
    if (r <= w.limits.l1) return 1;
    if (r <= w.limits.l2) return 2;
    if (r <= w.limits.l3) return 3;
    return 4;
}

// The compressed length of [a, b] beyond the line on the side `side`.
double compressedLength(double a, double b, double line, int side) {
    // The ends may come in either order. For a width from 20 to 220 and a line at 100, side +1
    // gives 220 - 100 = 120 and side -1 gives 100 - 20 = 80. A line outside the width makes the
    // difference negative or longer than the width, and the clamp turns that into 0 or the full
    // length.
    const double low = std::min(a, b), high = std::max(a, b);
    if (side > 0) return std::clamp(high - std::max(low, line), 0.0, high - low);
    return std::clamp(std::min(high, line) - low, 0.0, high - low);
}

struct PlateSpan {
    double low = 0, high = 0;  // on the gradient's axis
};

// Takes the extremes over all corners, so the result does not depend on the order in which the
// outline lists them.
PlateSpan spanOf(const section::Plate& plate, bool alongY) {
    const auto& c = alongY ? plate.y : plate.x;
    return {*std::min_element(c.begin(), c.end()), *std::max_element(c.begin(), c.end())};
}

}  // namespace

// ---------------------------------------------------------------------------

std::string_view unitName(Quantity quantity) {
    // There is no default case, which lets a compiler warn when a new quantity has no unit here. A
    // value outside the enumeration falls through to the empty text, the same as a plain ratio.
    switch (quantity) {
        case Quantity::Ratio: return "";
        case Quantity::Force: return "N";
        case Quantity::Moment: return "N mm";
        case Quantity::ForcePerLength: return "N/mm";
        case Quantity::Length: return "mm";
        case Quantity::Area: return "mm2";
        case Quantity::Modulus: return "mm3";
        case Quantity::SecondMoment: return "mm4";
        case Quantity::Stress: return "N/mm2";
    }
    return "";
}

// Gives each stress state a fixed text key. Callers that compare or store these keys depend on the
// exact spelling, so renaming one is a change of output.
std::string_view stressName(PartStress stress) {
    switch (stress) {
        case PartStress::NotCompressed: return "not_compressed";
        case PartStress::Compression: return "compression";
        case PartStress::Bending: return "bending_and_compression";
        case PartStress::TipCompressed: return "tip_compressed";
        case PartStress::TipInTension: return "tip_in_tension";
    }
    return "";
}

void CheckRow::add(std::string_view name, double value, Quantity unit) {
    // Too many terms stop a build with asserts; with asserts disabled the extra term is dropped.
    // Terms only document a row: its resistance, action and utilisation are set in makeRow and do
    // not depend on them.
    assert(termCount < maxTerms);
    if (termCount < maxTerms) terms[termCount++] = {name, value, unit};
}

// Keeps only the size of the action, so a moment of -150 against a resistance of 600 gives a
// utilisation of 0.25. Where the sign matters to a reader, the caller adds the signed value as a
// term. The resistance must be positive because it is the divisor.
CheckRow makeRow(std::string_view id, std::string_view clause, std::string_view title, Quantity quantity,
                 double resistance, double action) {
    assert(resistance > 0);
    return {.id = id,
            .clause = clause,
            .title = title,
            .quantity = quantity,
            .resistance = resistance,
            .action = std::fabs(action),
            .utilisation = std::fabs(action) / resistance};
}

std::string_view DesignCheck::refusalReason() const {
    switch (refusal) {
        case CheckRefusal::None: return "";
        // The qualified name is needed: inside this member an unqualified refusalReason would find
        // the member itself. The text depends on classificationRefusal, so whoever sets
        // NotClassified must set that field too, as designCheck does.
        case CheckRefusal::NotClassified: return classify::refusalReason(classificationRefusal);
        case CheckRefusal::AngleBending: return angleChecksAxialOnly;
    }
    return "";
}

// Returns the first row with this id, or null. Null is a normal answer, since several rows are
// only added under conditions: web buckling, bending with shear, welds.
const CheckRow* DesignCheck::row(std::string_view id) const {
    for (const CheckRow& r : allRows())
        if (r.id == id) return &r;
    return nullptr;
}

void DesignCheck::addRow(const CheckRow& row) {
    assert(rowCount < maxRows);
    if (rowCount >= maxRows) return;
    rows[rowCount] = row;
    // While the list is empty, governing >= rowCount holds and the first row is taken without
    // reading rows[governing]. This works only because rowCount is raised afterwards. The strict
    // comparison keeps the earlier row on a tie: utilisations 0.4, 0.9, 0.9 leave index 1
    // governing.
    if (governing >= rowCount || row.utilisation > rows[governing].utilisation) governing = rowCount;
    ++rowCount;
    // One failing row makes the whole check fail for good; later rows cannot restore it.
    passes = passes && row.passes();
}

// Wording for the reader, keyed by a short name. The calculations in this source do not read it,
// so a changed rule, such as the sharing of shear between webs, needs its entry here changed by
// hand, and a new entry needs the array size raised.
const std::array<StatedChoice, 11> statedChoices{{
    {"partial_factors",
     "gamma_M0 = 1.0, gamma_M1 = 1.0, gamma_M2 = 1.25 unless given: the recommended values (EN 1993-1-1 6.1 NOTE 2B, "
     "EN 1993-1-8 Table 2.1)"},
    {"eta", "eta = 1.2 up to S460, 1.0 above (EN 1993-1-5 5.1 NOTE 2)"},
    {"classes",
     "EN 1993-1-1 Table 5.2 for the action and its sign: alpha from the plastic, psi from the elastic stresses at the "
     "ends of c; a plate across the stress gradient is compressed when it lies wholly on the compressed side of the "
     "elastic neutral axis; a channel flange's c is B - s"},
    {"angle",
     "an angle is class 3 in compression only when h/t <= 15 eps and (b + h)/(2t) <= 11.5 eps (Table 5.2 sheet 3); "
     "a class-4 angle loses each leg's tip over its whole length by the leg's slenderness (EN 1993-1-5 4.4(2))"},
    {"tension", "tension by A fy / gamma_M0 (EN 1993-1-1 6.2.3): a welded section has no holes"},
    {"shear_buckling",
     "end posts non-rigid unless --rigid-end-post (EN 1993-1-5 Table 5.1); the flanges' contribution Vbf,Rd taken as "
     "0 (EN 1993-1-5 5.4)"},
    {"web_share", "a box's VEd shared between its webs in proportion to their thicknesses"},
    {"shear_parallel_to_flanges", "shear parallel to the flanges is not checked"},
    {"bending_and_shear",
     "about u, as VEd acts along the web: EN 1993-1-1 6.2.8(5) for the I with equal flanges, elsewhere the stress "
     "block with (1 - rho) fy on the web (classes 3 and 4: (1 - rho) fy at the web's extreme fibre); a web that "
     "buckles in shear by EN 1993-1-5 7.1 without a reduction for N and without Mv, Mpl,Rd of the gross section"},
    {"weld_minimum_throat", "a fillet weld's throat is at least 3 mm (EN 1993-1-8 4.5.2(2))"},
    {"weld_shear_flow",
     "the shear flow VEd Sf / Iu of a flange shared equally by the fillets at its junctions, each against "
     "a fu / (sqrt(3) beta_w gamma_M2) (EN 1993-1-8 4.5.3.3)"},
}};

// For callers whose end stresses come from inclined axes, where rounding can make a level stress
// look slightly graded. The tolerance is relative: 200 and 200.0000001 differ by 1e-7, within the
// allowed 2e-7, and count as level.
void classifyGradedWidth(WidthClass& width, double sigmaFrom, double sigmaTo, double alpha, double epsilon) {
    // Equal to the rounding of the principal axes' angle: uniform.
    const bool level = std::fabs(sigmaFrom - sigmaTo) <= 1e-9 * std::max(std::fabs(sigmaFrom), std::fabs(sigmaTo));
    // All three conditions are needed. A level width in tension must go to graded, which marks it
    // as not compressed, and one that is only partly compressed at full plasticity still needs
    // limits that depend on alpha.
    if (alpha == 1 && level && sigmaFrom > 0)
        uniform(width, epsilon);
    else
        graded(width, sigmaFrom, sigmaTo, alpha, epsilon);
    width.widthClass = classOf(width);
}

// Copies the geometry only. Limits and class are placeholders until uniform, notCompressed or
// graded has run, followed by classOf. The index leads back to the entry in partWidths.
WidthClass widthRecord(const PartWidth& width, std::size_t index) {
    return {.part = width.part,
            .width = static_cast<std::uint8_t>(index),
            .outstand = width.outstand,
            .c = width.c,
            .t = width.t,
            .limits = {}};
}

// Finds the stress state of every width under this action alone and lets the worst width set the
// class of the section. side = +1 compresses the fibres with the larger coordinate, -1 those with
// the smaller. An angle in bending, or a section without widths, returns early with `classified`
// not set, so callers should test that before using the class.
ActionClass actionClass(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, double fy, Action action, int side) {
    ActionClass out;
    out.action = action;
    out.side = side;
    if (type == 1 && action != Action::N) return out;
    // Equals 1 for fy = 235 and 0.814 for fy = 355, so stronger steel gets tighter limits.
    const double epsilon = std::sqrt(235.0 / fy);
    const PartWidths widths = partWidths(type, dimensions);
    if (widths.count == 0) return out;
    section::SectionOutline outline;
    section::buildSectionOutline(dimensions, outline);
    const section::SectionProperties& p = record.properties;
    // A moment about u varies the stress along y, one about v along x. This one flag picks the
    // centroid coordinate, the plate extent and the modulus, which keeps them on the same axis.
    const bool alongY = action == Action::Mu;
    Axes axes;
    // Pure compression has no gradient, so both axes stay 0 and are not read in that case.
    if (action != Action::N) {
        axes.elastic = alongY ? p[Property::Yg] : p[Property::Xg];
        axes.plastic = plasticNeutralAxis(outline, record, alongY);
    }
    out.classified = true;
    for (std::size_t i = 0; i < widths.count; ++i) {
        const PartWidth& width = widths.widths[i];
        WidthClass w = widthRecord(width, i);
        if (action == Action::N) {
            uniform(w, epsilon);
        } else if (width.alongY != alongY) {
            // Across the gradient: compressed uniformly when its plate lies
            // wholly on the compressed side of the elastic neutral axis.
            const PlateSpan span = spanOf(outline.plates[width.plate], alongY);
            // Multiplying by `side` lets one test serve both signs. With the axis at 150 and a
            // flange from 290 to 300, side +1 gives 140 and 150, so it is compressed; side -1
            // gives negative values, so it is not. A plate that straddles the axis counts as not
            // compressed.
            const bool compressed = side * (span.low - axes.elastic) >= 0 && side * (span.high - axes.elastic) >= 0;
            if (compressed)
                uniform(w, epsilon);
            else
                notCompressed(w);
        } else {
            // The compressed share at full plasticity: a width from 20 to 220 with the plastic
            // axis at 100 and side +1 gives 120 / 200 = 0.6.
            const double alpha = compressedLength(width.from, width.to, axes.plastic, side) / width.c;
            // Signed distances from the elastic axis stand in for stresses, as graded uses only
            // their signs, order and ratio. `from` and `to` must not be swapped: for an outstand,
            // graded takes `to` as the free edge.
            graded(w, side * (width.from - axes.elastic), side * (width.to - axes.elastic), alpha, epsilon);
        }
        w.widthClass = classOf(w);
        out.widths[out.count++] = w;
        out.sectionClass = std::max(out.sectionClass, w.widthClass);
    }
    // Only compression gets this far for an angle, because bending returned at the top. These
    // limits apply on top of the ones for the separate widths.
    if (type == 1) {
        // Table 5.2 sheet 3: h = H + F, b = B, t = T.
        const section::DimensionLetters d = section::singleLettersOf(dimensions);
        AngleLimits& a = out.angle;
        a.applies = true;
        a.h = d.H + d.F;
        a.b = d.B;
        a.t = d.T;
        a.hOverT = a.h / a.t;
        a.hLimit = limits::angleLeg * epsilon;
        a.meanOverT = (a.b + a.h) / (2 * a.t);
        a.meanLimit = limits::angleMeanLeg * epsilon;
        // Both limits must hold. With h = b = 100, t = 10 and epsilon = 0.814, h/t = 10 is within
        // 12.2, but the mean 200 / 20 = 10 exceeds 9.36, so the angle fails.
        a.passes = a.hOverT <= a.hLimit && a.meanOverT <= a.meanLimit;
        if (!a.passes) {
            // The angle's own limits judge the section as a whole, so the widths are raised along
            // with it; otherwise they would report a better class than the section they belong to.
            for (WidthClass& w : out.widths) w.widthClass = std::max<Class>(w.widthClass, 4);
            out.sectionClass = 4;
        }
    }
    if (out.sectionClass == 4) {
        // Has to follow the angle test, since that test alone can turn the section into class 4.
        out.effective = effectiveSection(type, dimensions, record, epsilon, action, side);
        if (action == Action::N) {
            // Class 4 does not always mean that material is removed. When nothing is lost, the
            // gross area from the record is used and the centroid shifts are not set.
            out.Aeff = out.effective.lostMaterial ? out.effective.area : p[Property::A];
            if (out.effective.lostMaterial) {
                // Signed shift from the gross to the effective centroid: 48 against 50 gives -2.
                out.eNx = out.effective.x - p[Property::Xg];
                out.eNy = out.effective.y - p[Property::Yg];
            }
        } else {
            out.Aeff = out.effective.area;
            // This value is not yet capped by the elastic modulus; bendingModulus applies the cap,
            // and checkBending lists both numbers.
            out.Weff = out.effective.lostMaterial ? out.effective.modulus : p[alongY ? Property::Wu : Property::Wv];
        }
    }
    return out;
}

// Classes 1 and 2 may use the full plastic modulus, class 3 only the elastic one, class 4 the
// effective one. The cap in the last case keeps class 4 from exceeding class 3: an effective
// modulus of 510 against an elastic 500 counts as 500. The returned name becomes the label of the
// term in the rows.
BendingModulus bendingModulus(const ActionClass& m, const section::ProfileRecord& record) {
    const section::SectionProperties& p = record.properties;
    const bool aboutU = m.action == Action::Mu;
    const double plastic = p[aboutU ? Property::Wplx : Property::Wply];
    const double elastic = p[aboutU ? Property::Wu : Property::Wv];
    if (m.sectionClass <= 2) return {"Wpl", plastic};
    if (m.sectionClass == 3) return {"Wel_min", elastic};
    return {"Weff", std::min(m.Weff, elastic)};
}

namespace {

// EN 1993-1-1 6.2.3 (tension) and 6.2.4 (compression by class).
void checkAxial(DesignCheck& check, const section::ProfileRecord& record) {
    const Steel& steel = check.steel;
    const double A = record.properties[Property::A];
    const double gammaM0 = steel.factors.gammaM0;
    // Negative NEd is tension. A zero force takes the compression branch, so its row still reports
    // the class and resistance at zero utilisation. Tension must return before the class is read,
    // because designCheck does not classify for it.
    if (check.actions.NEd < 0) {
        CheckRow row = makeRow("N", "EN 1993-1-1 6.2.3", "tension resistance", Quantity::Force, A * steel.fy / gammaM0,
                               check.actions.NEd);
        row.add("A", A, Quantity::Area);
        row.add("fy", steel.fy, Quantity::Stress);
        row.add("gamma_M0", gammaM0);
        check.addRow(row);
        return;
    }
    const ActionClass& n = check.of(Action::N);
    const bool effective = n.sectionClass == 4;
    const double area = effective ? n.Aeff : A;
    CheckRow row = makeRow("N", "EN 1993-1-1 6.2.4", "compression resistance", Quantity::Force,
                           area * steel.fy / gammaM0, check.actions.NEd);
    row.add("class", n.sectionClass);
    row.add(effective ? "Aeff" : "A", area, Quantity::Area);
    row.add("fy", steel.fy, Quantity::Stress);
    row.add("gamma_M0", gammaM0);
    // The centroid shifts are listed for the reader; the resistance in this row does not use them.
    if (effective) {
        row.add("eN_x", n.eNx, Quantity::Length);
        row.add("eN_y", n.eNy, Quantity::Length);
    }
    check.addRow(row);
}

// The resistance of the modulus of the action's class, with its basis.
BendingResistance bendingOf(const ActionClass& m, const section::ProfileRecord& record, double fy, double gammaM0) {
    const BendingModulus modulus = bendingModulus(m, record);
    BendingResistance r;
    r.computed = true;
    r.sectionClass = m.sectionClass;
    // These cases must stay in step with the ones in bendingModulus, or the reported basis would
    // not match the modulus in W.
    r.basis = m.sectionClass <= 2 ? Basis::Wpl : (m.sectionClass == 3 ? Basis::Wel : Basis::Weff);
    r.W = modulus.W;
    if (m.sectionClass == 4) {
        // Weff holds the uncapped value while W above holds the capped one, so the two can differ
        // for class 4.
        r.Weff = m.Weff;
        r.effective = m.effective;
    }
    r.McRd = r.W * fy / gammaM0;
    return r;
}

void checkBending(DesignCheck& check, const section::ProfileRecord& record, Action action) {
    const ActionClass& m = check.of(action);
    const bool aboutU = action == Action::Mu;
    const BendingModulus basis = bendingModulus(m, record);
    const Steel& steel = check.steel;
    static constexpr std::array<std::string_view, 4> titles{
        "bending about u, top (+v) compressed", "bending about u, bottom (-v) compressed",
        "bending about v, +u side compressed", "bending about v, -u side compressed"};
    // The first two titles are for u and the last two for v, the second of each pair for the
    // negative side. Mv with side -1 gives 2 + 1 = 3.
    const std::size_t title = (aboutU ? 0 : 2) + (m.side < 0 ? 1 : 0);
    CheckRow row =
        makeRow(aboutU ? "Mu" : "Mv", "EN 1993-1-1 6.2.5", titles[title], Quantity::Moment,
                basis.W * steel.fy / steel.factors.gammaM0, aboutU ? check.actions.MuEd : check.actions.MvEd);
    row.add("class", m.sectionClass);
    row.add(basis.name, basis.W, Quantity::Modulus);
    // Both candidates are listed so that a reader can see whether the effective modulus or its
    // elastic cap was decisive.
    if (m.sectionClass == 4) {
        row.add("Weff_uncapped", m.Weff, Quantity::Modulus);
        row.add("Wel_min", record.properties[aboutU ? Property::Wu : Property::Wv], Quantity::Modulus);
    }
    row.add("fy", steel.fy, Quantity::Stress);
    row.add("gamma_M0", steel.factors.gammaM0);
    check.addRow(row);
}

// ---------------------------------------------------------------------------
// Shear

// A web carrying VEd: its depth hw = H between the flanges and thickness.
struct Web {
    std::string_view shearId, bucklingId;
    double hw = 0, tw = 0;
};

struct Webs {
    std::array<Web, 2> list{};
    std::size_t count = 0;
    double thickness = 0;  // of all webs together
};

Webs websOf(const section::DimensionSet& dimensions) {
    const section::DimensionLetters d = section::singleLettersOf(dimensions);
    Webs webs;
    // Only the box has two webs, which share the depth H but may differ in thickness. Each has its
    // own row ids, so that its rows can be found separately.
    if (dimensions.family == section::Family::P4) {
        webs.list[0] = {"V_left_web", "Vb_left_web", d.H, d.T};
        webs.list[1] = {"V_right_web", "Vb_right_web", d.H, d.L};
        webs.count = 2;
    } else {
        webs.list[0] = {"V", "Vb", d.H, d.T};
        webs.count = 1;
    }
    // checkShear divides by this sum to share out the shear force, so it has to cover every web in
    // use.
    for (std::size_t i = 0; i < webs.count; ++i) webs.thickness += webs.list[i].tw;
    return webs;
}

// Shear buckling of a web (EN 1993-1-5 5.2, 5.3, Table 5.1, A.3).
struct WebBuckling {
    double slendernessLimit = 0;  // of hw / tw: 72 eps / eta, or 31 eps sqrt(k_tau) / eta with stiffeners
    double kTau = 0;              // with stiffeners only
    bool buckles = false;
    double lambdaW = 0, chiW = 0;
    double VbwRd = 0;  // N
};

// Compares the web's hw / tw with a limit and works out a buckling resistance only above it.
// Otherwise the slenderness, reduction factor and VbwRd stay 0, so callers must look at `buckles`
// before dividing by VbwRd. The limit is filled in either way.
WebBuckling webBuckling(const Web& web, const Steel& steel, const CheckOptions& options) {
    WebBuckling b;
    const double eps = steel.epsilon(), eta = steel.eta;
    const bool stiffened = options.stiffenerSpacing > 0;
    if (stiffened) {
        // EN 1993-1-5 A.3 (A.5), without longitudinal stiffeners.
        const double ratio = web.hw / options.stiffenerSpacing;
        b.kTau = options.stiffenerSpacing >= web.hw ? 5.34 + 4 * ratio * ratio : 4 + 5.34 * ratio * ratio;
        b.slendernessLimit = 31 * eps * std::sqrt(b.kTau) / eta;
    } else {
        // With eps = 0.814 and eta = 1.2 the limit is 48.8, so an unstiffened web with hw / tw =
        // 60 buckles.
        b.slendernessLimit = 72 * eps / eta;
    }
    b.buckles = web.hw / web.tw > b.slendernessLimit;
    if (!b.buckles) return b;
    // EN 1993-1-5 5.3(3): stiffeners at the supports only, or (5.6) between them.
    b.lambdaW = stiffened ? web.hw / (37.4 * web.tw * eps * std::sqrt(b.kTau)) : web.hw / (86.4 * web.tw * eps);
    // Table 5.1.
    if (b.lambdaW < 0.83 / eta)
        b.chiW = eta;
    else if (b.lambdaW < 1.08 || !options.rigidEndPost)
        b.chiW = 0.83 / b.lambdaW;
    else
        b.chiW = 1.37 / (0.7 + b.lambdaW);
    // (5.2), the flanges' contribution Vbf,Rd taken as 0; (5.1) caps it at eta fy hw t / (sqrt 3 gammaM1).
    const double plastic = steel.fy * web.hw * web.tw / (std::sqrt(3.0) * steel.factors.gammaM1);
    // For hw = 1200, tw = 8 and eps = 0.814 without stiffeners, lambda_w is 1200 / 562.6 = 2.13.
    // chi_w is then 0.39 with a non-rigid end post and 0.48 with a rigid one. This resistance uses
    // gammaM1, the plastic one in checkShear gammaM0.
    b.VbwRd = std::min(b.chiW, eta) * plastic;
    return b;
}

// The shear area of one web (EN 1993-1-1 6.2.6(3)): a welded T's T (H + F / 2),
// an I's, a channel's and a box web's eta hw tw.
double shearArea(section::ProfileType type, const Web& web, const section::DimensionSet& dimensions, double eta) {
    // Half the flange thickness counts towards the depth and eta is not applied: tw = 8, hw = 200
    // and F = 12 give 8 * 206 = 1648.
    if (type == 2) return web.tw * (web.hw + dimensions.get(section::Dimension::F) / 2);
    return eta * web.hw * web.tw;
}

struct ShearOutcome {
    double VplRd = 0;  // of the whole section, N
    bool webBuckles = false;
    double eta3 = 0;   // the largest VEd share / Vbw,Rd of a web that buckles
    double VbwRd = 0;  // of that web
};

// Adds a plastic row for each web and a buckling row for each web that buckles. It returns what
// the interaction checks need: the plastic resistance summed over the webs and the most heavily
// used buckling web.
ShearOutcome checkShear(DesignCheck& check, section::ProfileType type, const section::DimensionSet& dimensions) {
    const Steel& steel = check.steel;
    const Webs webs = websOf(dimensions);
    ShearOutcome outcome;
    for (std::size_t i = 0; i < webs.count; ++i) {
        const Web& web = webs.list[i];
        // A box's webs share VEd in proportion to their thicknesses.
        const double share = web.tw / webs.thickness;
        const double VEd = check.actions.VEd * share;
        const double Av = shearArea(type, web, dimensions, steel.eta);
        const double VplRd = Av * steel.fy / (std::sqrt(3.0) * steel.factors.gammaM0);
        outcome.VplRd += VplRd;
        const WebBuckling b = webBuckling(web, steel, check.options);
        CheckRow row =
            makeRow(web.shearId, "EN 1993-1-1 6.2.6", "plastic shear resistance", Quantity::Force, VplRd, VEd);
        row.add("Av", Av, Quantity::Area);
        row.add("eta", steel.eta);
        row.add("hw", web.hw, Quantity::Length);
        row.add("tw", web.tw, Quantity::Length);
        row.add("share_of_VEd", share);
        row.add("fy", steel.fy, Quantity::Stress);
        row.add("gamma_M0", steel.factors.gammaM0);
        row.add("hw/tw", web.hw / web.tw);
        row.add("hw/tw_limit", b.slendernessLimit);
        check.addRow(row);
        if (!b.buckles) continue;
        CheckRow buckling = makeRow(web.bucklingId, "EN 1993-1-5 5.2", "shear buckling resistance of the web",
                                    Quantity::Force, b.VbwRd, VEd);
        buckling.add("hw", web.hw, Quantity::Length);
        buckling.add("tw", web.tw, Quantity::Length);
        buckling.add("hw/tw", web.hw / web.tw);
        buckling.add("hw/tw_limit", b.slendernessLimit);
        buckling.add("a", check.options.stiffenerSpacing, Quantity::Length);
        if (b.kTau > 0) buckling.add("k_tau", b.kTau);
        buckling.add("lambda_w", b.lambdaW);
        buckling.add("chi_w", b.chiW);
        buckling.add("rigid_end_post", check.options.rigidEndPost ? 1 : 0);
        buckling.add("Vbw,Rd", b.VbwRd, Quantity::Force);
        buckling.add("Vbf,Rd", 0, Quantity::Force);
        buckling.add("eta", steel.eta);
        buckling.add("fy", steel.fy, Quantity::Stress);
        buckling.add("gamma_M1", steel.factors.gammaM1);
        check.addRow(buckling);
        outcome.webBuckles = true;
        // Using >= lets a buckling web record its resistance even when VEd is 0 and the ratio
        // equals the starting value of eta3.
        if (std::fabs(VEd) / b.VbwRd >= outcome.eta3) {
            outcome.eta3 = std::fabs(VEd) / b.VbwRd;
            outcome.VbwRd = b.VbwRd;
        }
    }
    return outcome;
}

// ---------------------------------------------------------------------------
// Bending with shear

// The plastic moment about u of the section with the webs at the strength
// webShare * fy (1 - rho under shear; 0 for the flanges alone, whose welds
// then carry nothing either).
double plasticMomentAboutU(const section::DimensionSet& dimensions, const section::ProfileRecord& record,
                           double strength, double webShare, bool welds, int side) {
    section::SectionOutline outline;
    section::buildSectionOutline(dimensions, outline);
    // The web's strength is a fraction of the strength passed in: 355 with a share of 0.64 leaves
    // 227.2 on the webs, while the flanges keep 355.
    const PlasticSection block = blockSection(outline, record, strength, webShare * strength, welds ? strength : 0);
    return plasticInteraction(block, 0, side, 0).MRd;
}

bool equalFlangedI(section::ProfileType type, const section::DimensionSet& dimensions) {
    using D = section::Dimension;
    return type == 4 && dimensions.get(D::B) == dimensions.get(D::C) && dimensions.get(D::F) == dimensions.get(D::S);
}

// EN 1993-1-1 6.2.8 when VEd > 0.5 Vpl,Rd and the webs do not buckle in shear.
void checkBendingWithShear(DesignCheck& check, section::ProfileType type, const section::DimensionSet& dimensions,
                           const section::ProfileRecord& record, double VplRd) {
    const double VEd = std::fabs(check.actions.VEd);
    // Exactly half the plastic resistance still adds no row. Above it the reduction grows from
    // zero without a jump: VEd / Vpl,Rd = 0.6 gives rho = 0.2^2 = 0.04, and 0.8 gives 0.6^2 =
    // 0.36.
    if (!(VEd > 0.5 * VplRd)) return;
    const Steel& steel = check.steel;
    const double fyd = steel.fy / steel.factors.gammaM0;
    // (6.29), at most 1 (beyond it the shear check fails by itself).
    const double rho = std::min(1.0, (2 * VEd / VplRd - 1) * (2 * VEd / VplRd - 1));
    const ActionClass& m = check.of(Action::Mu);
    const BendingModulus basis = bendingModulus(m, record);
    const Webs webs = websOf(dimensions);
    // The first web is enough here even for a box: the stress block weakens both webs by itself,
    // and the elastic branch needs only the depth, which they share.
    const Web& web = webs.list[0];
    // Set by exactly one of the three branches below. In the first, the web's own plastic modulus
    // hw^2 tw / 4 is reduced by rho: hw = 300, tw = 10 and rho = 0.36 take 81000 off Wpl.
    double MVRd = 0;
    std::string_view title;
    if (m.sectionClass <= 2 && equalFlangedI(type, dimensions)) {
        // (6.30): Wpl - rho Aw^2 / (4 tw) with Aw = hw tw.
        MVRd = (basis.W - rho * web.hw * web.hw * web.tw / 4) * fyd;
        title = "bending about u with shear: Wpl - rho hw^2 tw / 4 (6.30)";
    } else if (m.sectionClass <= 2) {
        // The stress block with (1 - rho) fy on the webs: (6.30) overstates a
        // mono-symmetric I.
        MVRd = plasticMomentAboutU(dimensions, record, fyd, 1 - rho, true, m.side);
        title = "bending about u with shear: stress block with (1 - rho) fy on the web";
    } else {
        // Classes 3 and 4: the elastic (or effective) modulus, the web's
        // extreme fibre at (1 - rho) fy.
        const section::SectionProperties& p = record.properties;
        // Inertia and centroid must come from the same section, so both follow this flag; if
        // nothing was lost, the gross values apply.
        const bool effective = m.sectionClass == 4 && m.effective.lostMaterial;
        const double I = effective ? m.effective.secondMoment : p[Property::Ix];
        const double yG = effective ? m.effective.y : p[Property::Yg];
        // The coordinate of the web's lower end: 0 where there is no bottom flange, otherwise on
        // top of that flange.
        const double foot = dimensions.family == section::Family::P2 ? 0 : dimensions.get(section::Dimension::S);
        // The web end farther from the centroid reaches its stress first. With foot = 12, hw = 300
        // and yG = 170 the distances are 158 and 142, so 158 is used.
        const double webFibre = std::max(std::fabs(foot - yG), std::fabs(foot + web.hw - yG));
        // The web limit may only lower the resistance. For a small rho the ordinary bending
        // resistance can be the smaller value, because the flange's outer fibre lies farther out
        // than the web's.
        MVRd = std::min(basis.W * fyd, (1 - rho) * fyd * I / webFibre);
        title = "bending about u with shear: (1 - rho) fy at the web's extreme fibre";
    }
    CheckRow row = makeRow("MV", "EN 1993-1-1 6.2.8", title, Quantity::Moment, MVRd, check.actions.MuEd);
    row.add("class", m.sectionClass);
    row.add("VEd", VEd, Quantity::Force);
    row.add("Vpl,Rd", VplRd, Quantity::Force);
    row.add("rho", rho);
    row.add(basis.name, basis.W, Quantity::Modulus);
    row.add("hw", web.hw, Quantity::Length);
    row.add("tw", web.tw, Quantity::Length);
    row.add("fy", steel.fy, Quantity::Stress);
    row.add("gamma_M0", steel.factors.gammaM0);
    check.addRow(row);
}

// EN 1993-1-5 7.1 for a web that buckles in shear: eta1 + (1 - Mf,Rd / Mpl,Rd)
// (2 eta3 - 1)^2 <= 1 when eta3 > 0.5 and eta1 >= Mf,Rd / Mpl,Rd; no N, no Mv.
void checkBendingWithShearBuckling(DesignCheck& check, const section::DimensionSet& dimensions,
                                   const section::ProfileRecord& record, const ShearOutcome& shear) {
    if (!(shear.eta3 > 0.5)) return;
    const Steel& steel = check.steel;
    const double fyd = steel.fy / steel.factors.gammaM0;
    // Zero counts as positive, the same convention designCheck uses when it classifies for Mu.
    const int side = check.actions.MuEd < 0 ? -1 : +1;
    const double MplRd = record.properties[Property::Wplx] * fyd;
    // With the webs and welds at zero strength, only the flanges are left to carry the moment.
    const double MfRd = plasticMomentAboutU(dimensions, record, fyd, 0, false, side);
    const double eta1 = std::fabs(check.actions.MuEd) / MplRd;
    const double flangeShare = MfRd / MplRd;
    if (eta1 < flangeShare) return;  // the flanges alone carry the moment
    // The criterion is already a ratio, so the row sets it against a resistance of 1 and the
    // utilisation equals it. For eta1 = 0.8, a flange share of 0.7 and eta3 = 0.9 it is 0.8 + 0.3
    // * 0.64 = 0.992.
    const double criterion = eta1 + (1 - flangeShare) * (2 * shear.eta3 - 1) * (2 * shear.eta3 - 1);
    CheckRow row = makeRow("MV_buckling", "EN 1993-1-5 7.1", "bending with shear buckling of the web", Quantity::Ratio,
                           1, criterion);
    row.add("MEd", check.actions.MuEd, Quantity::Moment);
    row.add("Mpl,Rd", MplRd, Quantity::Moment);
    row.add("Mf,Rd", MfRd, Quantity::Moment);
    row.add("eta1", eta1);
    row.add("eta3", shear.eta3);
    row.add("Vbw,Rd", shear.VbwRd, Quantity::Force);
    row.add("fy", steel.fy, Quantity::Stress);
    row.add("gamma_M0", steel.factors.gammaM0);
    check.addRow(row);
}

// ---------------------------------------------------------------------------
// Flange-to-web welds

void checkWelds(DesignCheck& check, const section::DimensionSet& dimensions, const section::ProfileRecord& record) {
    const section::ProfileGeometry geometry = section::profileGeometry(dimensions, section::GeometryPrecision::Single);
    section::SectionOutline outline;
    section::buildOutline(geometry, outline);
    const section::SectionProperties& p = record.properties;
    const Steel& steel = check.steel;
    // Rounded to single precision like the geometry above, so a throat of 2.99999999 counts as 3
    // in the minimum check below.
    const double throat = static_cast<float>(dimensions.get(section::Dimension::Throat));
    // (4.4): the design shear strength of a fillet times its throat, per mm.
    const double strength = steel.fu / (std::sqrt(3.0) * steel.betaW * steel.factors.gammaM2);
    // The top flange is the outline's first plate, the bottom flange its last.
    const std::array<std::uint8_t, 2> flanges{0, static_cast<std::uint8_t>(geometry.plateCount - 1)};
    static constexpr std::array<std::string_view, 2> ids{"weld_top", "weld_bottom"};
    static constexpr std::array<std::string_view, 2> titles{"top flange-to-web fillet welds",
                                                            "bottom flange-to-web fillet welds"};
    // With only one flange the last plate is the web, so the second entry of `flanges` must not be
    // visited.
    const std::size_t flangeCount = geometry.family == section::Family::P2 ? 1 : 2;
    for (std::size_t f = 0; f < flangeCount; ++f) {
        const std::uint8_t flange = flanges[f];
        int fillets = 0;
        for (std::size_t w = 0; w < geometry.weldCount; ++w)
            if (geometry.welds[w].exists && geometry.welds[w].flange == flange) ++fillets;
        // A flange without fillets gets no row, and the count is used as a divisor below.
        if (fillets == 0) continue;
        const section::Plate& plate = outline.plates[flange];
        // Width times thickness from opposite corners, which assumes a rectangular plate parallel
        // to the axes.
        const double area = std::fabs((plate.x[1] - plate.x[0]) * (plate.y[2] - plate.y[0]));
        const double Sf = area * std::fabs((plate.y[0] + plate.y[2]) / 2 - p[Property::Yg]);
        // The flow per fillet. A 200 x 12 flange whose middle lies 136 from the centroid has Sf =
        // 326400; VEd = 200000, Ix = 1.2e8 and two fillets then give 544 / 2 = 272 N/mm.
        const double flow = std::fabs(check.actions.VEd) * Sf / p[Property::Ix] / fillets;
        CheckRow row =
            makeRow(ids[f], "EN 1993-1-8 4.5.3.3", titles[f], Quantity::ForcePerLength, throat * strength, flow);
        row.add("VEd", check.actions.VEd, Quantity::Force);
        row.add("Sf", Sf, Quantity::Modulus);
        row.add("Ix", p[Property::Ix], Quantity::SecondMoment);
        row.add("fillets", fillets);
        row.add("a", throat, Quantity::Length);
        // The larger of the detailing minimum and the throat that the flow needs, so a lightly
        // loaded weld still reports the minimum.
        row.add("a_required", std::max(minimumThroat, flow / strength), Quantity::Length);
        row.add("fu", steel.fu, Quantity::Stress);
        row.add("beta_w", steel.betaW);
        row.add("gamma_M2", steel.factors.gammaM2);
        check.addRow(row);
        check.weldsChecked = true;
    }
    if (!check.weldsChecked) return;
    // The roles are reversed to fit a row: the actual throat acts as the resistance and the
    // minimum as the action. A throat of 4 gives 3 / 4 = 0.75 and passes, while 2 gives 1.5 and
    // fails. It is added once, since both flanges share one throat.
    CheckRow row = makeRow("weld_throat", "EN 1993-1-8 4.5.2(2)", "fillet weld throat at least 3 mm", Quantity::Length,
                           throat, minimumThroat);
    row.add("a", throat, Quantity::Length);
    row.add("a_min", minimumThroat, Quantity::Length);
    check.addRow(row);
}

}  // namespace

DesignCheck designCheck(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, const Steel& steel, const Actions& actions,
                        const CheckOptions& options) {
    DesignCheck check;
    check.steel = steel;
    check.actions = actions;
    check.options = options;
    const Classification rules = classify(type, dimensions, record, static_cast<float>(steel.fy));
    // A refused check comes back without any rows, so callers must look at `refusal` before
    // reading its verdict.
    if (!rules.classified()) {
        check.refusal = CheckRefusal::NotClassified;
        check.classificationRefusal = rules.refusal;
        return check;
    }
    // The comparison with zero is exact: the smallest moment or shear on an angle leads to a
    // refusal instead of being ignored.
    if (type == 1 && (actions.MuEd != 0 || actions.MvEd != 0 || actions.VEd != 0)) {
        check.refusal = CheckRefusal::AngleBending;
        return check;
    }
    // Tension has no class.
    if (actions.NEd < 0)
        check.classes[0].side = -1;
    else
        check.classes[0] = actionClass(type, dimensions, record, steel.fy, Action::N, +1);
    if (type != 1) {
        // Classified even when the moment is zero, taking the positive side, so that the bending
        // rows below have a class and a resistance to report.
        check.classes[1] = actionClass(type, dimensions, record, steel.fy, Action::Mu, actions.MuEd < 0 ? -1 : +1);
        check.classes[2] = actionClass(type, dimensions, record, steel.fy, Action::Mv, actions.MvEd < 0 ? -1 : +1);
    } else {
        // For an angle the bending entries carry only their label and are not classified; the
        // return after checkAxial keeps them from being read here.
        check.classes[1].action = Action::Mu;
        check.classes[2].action = Action::Mv;
    }
    checkAxial(check, record);
    if (type == 1) return check;
    checkBending(check, record, Action::Mu);
    checkBending(check, record, Action::Mv);
    const ShearOutcome shear = checkShear(check, type, dimensions);
    // The two interaction rules exclude each other. One buckling web of a box is enough to send
    // the whole section to the shear-buckling rule.
    if (shear.webBuckles)
        checkBendingWithShearBuckling(check, dimensions, record, shear);
    else
        checkBendingWithShear(check, type, dimensions, record, shear.VplRd);
    checkWelds(check, dimensions, record);
    // Comes last, when the class records and the separate rows are already in `check`.
    addCombinedCheck(check, type, dimensions, record);
    return check;
}

BendingResistance bendingResistance(section::ProfileType type, const section::DimensionSet& dimensions,
                                    const section::ProfileRecord& record, double fy, double gammaM0, Action action,
                                    int side) {
    // These cases return a default result in which `computed` has not been set by bendingOf, so
    // callers can tell them from a real resistance.
    if (type == 1 || action == Action::N) return {};
    return bendingOf(actionClass(type, dimensions, record, fy, action, side), record, fy, gammaM0);
}

}  // namespace lomi::classify
