#include "classify/design_check.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "section/families.h"

namespace lomi::classify {

using section::Property;

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Stress blocks over the plates and welds of the outline

// A plate or a weld of the outline as a polygon, with the share of fy it
// carries at full plasticity (1; less on a web that carries shear).
struct Shape {
    std::array<double, 4> x{}, y{};
    std::size_t corners = 0;
    double weight = 1;
};

struct Shapes {
    std::array<Shape, section::maxPlates + section::maxWelds> list{};
    std::size_t count = 0;
};

Shapes shapesOf(const section::SectionOutline& outline) {
    Shapes shapes;
    for (std::size_t i = 0; i < outline.plateCount; ++i) {
        const section::Plate& p = outline.plates[i];
        shapes.list[shapes.count++] = {.x = p.x, .y = p.y, .corners = 4};
    }
    for (std::size_t i = 0; i < outline.weldCount; ++i) {
        const section::FilletWeld& w = outline.welds[i];
        shapes.list[shapes.count++] = {
            .x = {w.x[0], w.x[1], w.x[2], 0}, .y = {w.y[0], w.y[1], w.y[2], 0}, .corners = 3};
    }
    return shapes;
}

// The area of a shape where its coordinate (y when alongY, else x) exceeds
// `line`, and the first moment of that area about the line: the polygon
// clipped by the half plane, by its signed corner areas.
struct Part {
    double area = 0, moment = 0;
};

Part beyond(const Shape& shape, bool alongY, double line) {
    std::array<double, 8> u{}, v{};  // clipped polygon: u across, v along the axis
    std::size_t n = 0;
    const auto along = [&](std::size_t i) { return alongY ? shape.y[i] : shape.x[i]; };
    const auto across = [&](std::size_t i) { return alongY ? shape.x[i] : shape.y[i]; };
    for (std::size_t i = 0; i < shape.corners; ++i) {
        const std::size_t j = (i + 1) % shape.corners;
        const double vi = along(i) - line, vj = along(j) - line;
        if (vi >= 0) {
            u[n] = across(i);
            v[n++] = vi;
        }
        if ((vi >= 0) != (vj >= 0)) {
            const double f = vi / (vi - vj);
            u[n] = across(i) + f * (across(j) - across(i));
            v[n++] = 0;
        }
    }
    double twiceArea = 0, sixTimesMoment = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double cross = u[i] * v[j] - u[j] * v[i];
        twiceArea += cross;
        sixTimesMoment += cross * (v[i] + v[j]);
    }
    // The sign of the winding cancels between the two.
    const double area = std::fabs(twiceArea) / 2;
    return {area, twiceArea == 0 ? 0 : area * (sixTimesMoment / (3 * twiceArea))};
}

// The weighted area beyond a line, and its first moment about the line.
Part weightedBeyond(const Shapes& shapes, bool alongY, double line) {
    Part total;
    for (std::size_t i = 0; i < shapes.count; ++i) {
        const Part part = beyond(shapes.list[i], alongY, line);
        total.area += shapes.list[i].weight * part.area;
        total.moment += shapes.list[i].weight * part.moment;
    }
    return total;
}

struct Extent {
    double low = unbounded, high = -unbounded;
};

Extent extentOf(const Shapes& shapes, bool alongY) {
    Extent e;
    for (std::size_t i = 0; i < shapes.count; ++i)
        for (std::size_t k = 0; k < shapes.list[i].corners; ++k) {
            const double c = alongY ? shapes.list[i].y[k] : shapes.list[i].x[k];
            e.low = std::min(e.low, c);
            e.high = std::max(e.high, c);
        }
    return e;
}

// The plastic neutral axis of pure bending: the line that halves the
// weighted area (bisection to the rounding of the coordinates), and the
// plastic modulus about it, sum of weight * |first moment| on both sides.
struct PlasticAxis {
    double line = 0;
    double modulus = 0;  // mm^3, weighted
};

PlasticAxis plasticAxis(const Shapes& shapes, bool alongY) {
    const Extent e = extentOf(shapes, alongY);
    const double half = weightedBeyond(shapes, alongY, e.low).area / 2;
    double low = e.low, high = e.high;
    for (int i = 0; i < 200 && high - low > 1e-12 * (1 + std::fabs(high)); ++i) {
        const double mid = (low + high) / 2;
        (weightedBeyond(shapes, alongY, mid).area > half ? low : high) = mid;
    }
    const double line = (low + high) / 2;
    const Part above = weightedBeyond(shapes, alongY, line);
    const Part all = weightedBeyond(shapes, alongY, e.low);
    // The first moment below the line is that of the whole less the part above.
    const double totalAbout = all.moment - all.area * (line - e.low);
    return {line, above.moment + (above.moment - totalAbout)};
}

// ---------------------------------------------------------------------------
// Classes

struct Axes {
    double elastic = 0;  // the gross centroid's coordinate on the axis of the gradient
    double plastic = 0;  // the plastic neutral axis
};

void uniform(WidthClass& w, double epsilon) {
    w.stress = PartStress::Compression;
    w.alpha = w.psi = 1;
    const limits::LimitSet& m = w.outstand ? limits::outstand : limits::internalCompression;
    w.limits = {m.l1 * epsilon, m.l2 * epsilon, m.l3 * epsilon};
}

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
    if (!(sigma1 > 0)) return notCompressed(w);
    w.alpha = alpha;
    limits::LimitSet m;
    if (!w.outstand) {
        w.stress = PartStress::Bending;
        w.psi = snappedStressRatio(std::min(sigmaFrom, sigmaTo) / sigma1);
        m = bentInternalLimits(alpha, w.psi);
    } else if (sigmaTo >= sigmaFrom) {
        // `to` is the free edge: the tip the more compressed (EN 1993-1-5 Table 4.2, upper rows).
        w.stress = PartStress::TipCompressed;
        w.psi = snappedStressRatio(sigmaFrom / sigmaTo);
        w.kSigma = outstandBucklingFactor(w.psi, true);
        m = bentOutstandLimits(alpha, false, w.kSigma);
    } else {
        w.stress = PartStress::TipInTension;
        w.psi = snappedStressRatio(sigmaTo / sigmaFrom);
        w.kSigma = outstandBucklingFactor(w.psi, false);
        m = bentOutstandLimits(alpha, true, w.kSigma);
    }
    w.limits = {m.l1 * epsilon, m.l2 * epsilon, m.l3 * epsilon};
}

Class classOf(const WidthClass& w) {
    const double r = w.ratio();
    if (r <= w.limits.l1) return 1;
    if (r <= w.limits.l2) return 2;
    if (r <= w.limits.l3) return 3;
    return 4;
}

// The compressed length of [a, b] beyond the line on the side `side`.
double compressedLength(double a, double b, double line, int side) {
    const double low = std::min(a, b), high = std::max(a, b);
    if (side > 0) return std::clamp(high - std::max(low, line), 0.0, high - low);
    return std::clamp(std::min(high, line) - low, 0.0, high - low);
}

struct PlateSpan {
    double low = 0, high = 0;  // on the gradient's axis
};

PlateSpan spanOf(const section::Plate& plate, bool alongY) {
    const auto& c = alongY ? plate.y : plate.x;
    return {*std::min_element(c.begin(), c.end()), *std::max_element(c.begin(), c.end())};
}

}  // namespace

// ---------------------------------------------------------------------------

std::string_view unitName(Quantity quantity) {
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
    assert(termCount < maxTerms);
    if (termCount < maxTerms) terms[termCount++] = {name, value, unit};
}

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
        case CheckRefusal::NotClassified: return classify::refusalReason(classificationRefusal);
        case CheckRefusal::AngleBending: return angleChecksAxialOnly;
    }
    return "";
}

const CheckRow* DesignCheck::row(std::string_view id) const {
    for (const CheckRow& r : allRows())
        if (r.id == id) return &r;
    return nullptr;
}

void DesignCheck::addRow(const CheckRow& row) {
    assert(rowCount < maxRows);
    if (rowCount >= maxRows) return;
    rows[rowCount] = row;
    if (governing >= rowCount || row.utilisation > rows[governing].utilisation) governing = rowCount;
    ++rowCount;
    passes = passes && row.passes();
}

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
     "EN 1993-1-1 6.2.8(5) for the I with equal flanges, elsewhere the stress block with (1 - rho) fy on the web; a "
     "web that buckles in shear by EN 1993-1-5 7.1 without a reduction for N and without Mv"},
    {"weld_minimum_throat", "a fillet weld's throat is at least 3 mm (EN 1993-1-8 4.5.2(2))"},
    {"weld_shear_flow",
     "the shear flow VEd Sf / Iu of a flange shared equally by the fillets at its junctions, each against "
     "a fu / (sqrt(3) beta_w gamma_M2) (EN 1993-1-8 4.5.3.3)"},
}};

void classifyGradedWidth(WidthClass& width, double sigmaFrom, double sigmaTo, double alpha, double epsilon) {
    if (alpha == 1 && sigmaFrom == sigmaTo && sigmaFrom > 0)
        uniform(width, epsilon);
    else
        graded(width, sigmaFrom, sigmaTo, alpha, epsilon);
    width.widthClass = classOf(width);
}

ActionClass actionClass(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, double fy, Action action, int side) {
    ActionClass out;
    out.action = action;
    out.side = side;
    if (type == 1 && action != Action::N) return out;
    const double epsilon = std::sqrt(235.0 / fy);
    const PartWidths widths = partWidths(type, dimensions);
    if (widths.count == 0) return out;
    section::SectionOutline outline;
    section::buildSectionOutline(dimensions, outline);
    const section::SectionProperties& p = record.properties;
    const bool alongY = action == Action::Mu;
    Axes axes;
    if (action != Action::N) {
        axes.elastic = alongY ? p[Property::Yg] : p[Property::Xg];
        axes.plastic = plasticAxis(shapesOf(outline), alongY).line;
    }
    out.classified = true;
    for (std::size_t i = 0; i < widths.count; ++i) {
        const PartWidth& width = widths.widths[i];
        WidthClass w;
        w.part = width.part;
        w.width = static_cast<std::uint8_t>(i);
        w.outstand = width.outstand;
        w.c = width.c;
        w.t = width.t;
        if (action == Action::N) {
            uniform(w, epsilon);
        } else if (width.alongY != alongY) {
            // Across the gradient: compressed uniformly when its plate lies
            // wholly on the compressed side of the elastic neutral axis.
            const PlateSpan span = spanOf(outline.plates[width.plate], alongY);
            const bool compressed = side * (span.low - axes.elastic) >= 0 && side * (span.high - axes.elastic) >= 0;
            if (compressed)
                uniform(w, epsilon);
            else
                notCompressed(w);
        } else {
            const double alpha = compressedLength(width.from, width.to, axes.plastic, side) / width.c;
            graded(w, side * (width.from - axes.elastic), side * (width.to - axes.elastic), alpha, epsilon);
        }
        w.widthClass = classOf(w);
        out.widths[out.count++] = w;
        out.sectionClass = std::max(out.sectionClass, w.widthClass);
    }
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
        a.passes = a.hOverT <= a.hLimit && a.meanOverT <= a.meanLimit;
        if (!a.passes) {
            for (WidthClass& w : out.widths) w.widthClass = std::max<Class>(w.widthClass, 4);
            out.sectionClass = 4;
        }
    }
    if (out.sectionClass == 4) {
        out.effective = effectiveSection(type, dimensions, record, epsilon, action, side);
        if (action == Action::N) {
            out.Aeff = out.effective.lostMaterial ? out.effective.area : p[Property::A];
            if (out.effective.lostMaterial) {
                out.eNx = out.effective.x - p[Property::Xg];
                out.eNy = out.effective.y - p[Property::Yg];
            }
        } else {
            out.Aeff = out.effective.area;
            out.Weff = out.effective.lostMaterial ? out.effective.modulus : p[alongY ? Property::Wu : Property::Wv];
        }
    }
    return out;
}

namespace {

// EN 1993-1-1 6.2.3 (tension) and 6.2.4 (compression by class).
void checkAxial(DesignCheck& check, const section::ProfileRecord& record) {
    const Steel& steel = check.steel;
    const double A = record.properties[Property::A];
    const double gammaM0 = steel.factors.gammaM0;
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
    if (effective) {
        row.add("eN_x", n.eNx, Quantity::Length);
        row.add("eN_y", n.eNy, Quantity::Length);
    }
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
    if (!rules.classified()) {
        check.refusal = CheckRefusal::NotClassified;
        check.classificationRefusal = rules.refusal;
        return check;
    }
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
        check.classes[1] = actionClass(type, dimensions, record, steel.fy, Action::Mu, actions.MuEd < 0 ? -1 : +1);
        check.classes[2] = actionClass(type, dimensions, record, steel.fy, Action::Mv, actions.MvEd < 0 ? -1 : +1);
    } else {
        check.classes[1].action = Action::Mu;
        check.classes[2].action = Action::Mv;
    }
    checkAxial(check, record);
    addCombinedCheck(check, type, dimensions, record);
    return check;
}

}  // namespace lomi::classify
