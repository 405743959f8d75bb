// Axial force with bending in the design check (EN 1993-1-1 6.2.9): the
// class under the combined action, then the row of the clause of that class.
// N alone and each moment alone keep their own rows and classes.
#include <algorithm>
#include <cmath>

#include "classify/design_check.h"
#include "classify/plastic_interaction.h"
#include "section/families.h"

namespace lomi::classify {

using section::Family;
using section::Property;

namespace {

// The web plates in the outline's order: P2 flange, web; P3 top flange,
// web, bottom flange; P4 top flange, left web, right web, bottom flange.
bool isWeb(Family family, std::size_t plate) { return family == Family::P4 ? plate == 1 || plate == 2 : plate == 1; }

// rho of M+V (6.2.8(3)) from its row, 0 when shear does not reduce the web.
double shearReduction(const DesignCheck& check) {
    const CheckRow* row = check.row("MV");
    if (!row) return 0;
    for (const Term& term : row->inputs())
        if (term.name == "rho") return term.value;
    return 0;
}

// The middle of a plate's thickness across the width's axis.
double plateMiddle(const section::Plate& plate, bool alongY) {
    return alongY ? (plate.x[0] + plate.x[1]) / 2 : (plate.y[0] + plate.y[2]) / 2;
}

// The class of the combined action with what its row reads.
struct CombinedAction {
    CombinedClass classes;
    PlasticSection section;
    ElasticSection elastic;
    PlasticInteraction plastic;
};

CombinedAction combinedAction(section::ProfileType type, const section::DimensionSet& dimensions,
                              const section::ProfileRecord& record, const Steel& steel, const Actions& actions,
                              double webReduction) {
    CombinedAction out;
    CombinedClass& classes = out.classes;
    classes.applies =
        (actions.NEd != 0 && (actions.MuEd != 0 || actions.MvEd != 0)) || (actions.MuEd != 0 && actions.MvEd != 0);
    if (!classes.applies || type == 1) return out;
    const PartWidths widths = partWidths(type, dimensions);
    if (widths.count == 0) return out;
    section::SectionOutline outline;
    section::buildSectionOutline(dimensions, outline);
    const section::SectionProperties& p = record.properties;
    const PrincipalAxes axes = principalAxesOf(record);
    const double fyd = steel.fy / steel.factors.gammaM0;
    ElementStrengths strengths;
    strengths.welds.fill(fyd);
    for (std::size_t i = 0; i < strengths.plates.size(); ++i)
        strengths.plates[i] = isWeb(dimensions.family, i) ? (1 - webReduction) * fyd : fyd;
    classes.webReduction = webReduction;
    out.section = plasticSection(outline, axes, strengths);
    out.elastic = {.A = p[Property::A], .Iu = p[Property::Iu], .Iv = p[Property::Iv]};
    out.plastic = plasticInteraction(out.section, actions.NEd, actions.MuEd, actions.MvEd);

    // Table 5.2 for every width at the middle of its plate's thickness: alpha
    // from the plastic block found (the block of NEd alone when none carries
    // the moments too), psi from the elastic stresses at the ends of c.
    const NeutralAxis axis =
        out.plastic.carried ? out.plastic.axis : NeutralAxis{0, offsetCarrying(out.section, 0, actions.NEd)};
    classes.axisAngle = axis.angle;
    classes.axisOffset = axis.offset;
    const double epsilon = steel.epsilon();
    for (std::size_t i = 0; i < widths.count; ++i) {
        const PartWidth& width = widths.widths[i];
        const double middle = plateMiddle(outline.plates[width.plate], width.alongY);
        const auto at = [&](double along) {
            return width.alongY ? principalPoint(axes, middle, along) : principalPoint(axes, along, middle);
        };
        const PrincipalPoint from = at(width.from), to = at(width.to);
        const auto stress = [&](const PrincipalPoint& point) {
            return elasticStress(out.elastic, actions.NEd, actions.MuEd, actions.MvEd, point.u, point.v);
        };
        WidthClass w = widthRecord(width, i);
        classifyGradedWidth(w, stress(from), stress(to), compressedShare(axis, from, to), epsilon);
        classes.widths[classes.count++] = w;
        classes.sectionClass = std::max(classes.sectionClass, w.widthClass);
    }
    return out;
}

// Wel,min of one axis, and Weff of a class-4 bending for the sign `side`,
// capped at it (6.2.9.3 reads Weff,min of the sign acting).
double effectiveModulus(const DesignCheck& check, section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, Action action, int side) {
    const double elastic = record.properties[action == Action::Mu ? Property::Wu : Property::Wv];
    const ActionClass& acting = check.of(action);
    const ActionClass other =
        acting.side == side ? ActionClass{} : actionClass(type, dimensions, record, check.steel.fy, action, side);
    const ActionClass& of = acting.side == side ? acting : other;
    return of.sectionClass == 4 ? std::min(of.Weff, elastic) : elastic;
}

void addCombinedRow(DesignCheck& check, const CombinedAction& combined, section::ProfileType type,
                    const section::DimensionSet& dimensions, const section::ProfileRecord& record) {
    const Actions& a = check.actions;
    const double fyd = check.steel.fy / check.steel.factors.gammaM0;
    const double moment = std::hypot(a.MuEd, a.MvEd);
    const auto common = [&](CheckRow& row) {
        row.add("class", combined.classes.sectionClass);
        row.add("NEd", a.NEd, Quantity::Force);
        row.add("MuEd", a.MuEd, Quantity::Moment);
        row.add("MvEd", a.MvEd, Quantity::Moment);
        row.add("fy", check.steel.fy, Quantity::Stress);
        row.add("gamma_M0", check.steel.factors.gammaM0);
        if (combined.classes.webReduction > 0) row.add("rho", combined.classes.webReduction);
    };
    if (combined.classes.sectionClass <= 2) {
        const PlasticInteraction& r = combined.plastic;
        if (!r.carried) {
            // No stress block carries NEd with the moment asked: a moment
            // below the least a block carrying NEd has in its direction (its
            // ratio), or no such block (the axial force's share of the
            // squash load, at least just above 1).
            const double share = std::fabs(a.NEd) / combined.section.squashLoad;
            const double value =
                std::isfinite(r.utilisation) ? r.utilisation : std::max(share, std::nextafter(1.0, 2.0));
            CheckRow row =
                makeRow("NM", "EN 1993-1-1 6.2.9.1", "axial force and bending, plastic", Quantity::Ratio, 1, value);
            common(row);
            row.add("NplRd", combined.section.squashLoad, Quantity::Force);
            if (r.leastMRd > 0) row.add("MNRd_least", r.leastMRd, Quantity::Moment);
            check.addRow(row);
            return;
        }
        CheckRow row =
            makeRow("NM", "EN 1993-1-1 6.2.9.1", "axial force and bending, plastic", Quantity::Moment, r.MRd, moment);
        common(row);
        row.add("NplRd", combined.section.squashLoad, Quantity::Force);
        row.add("MNRd", r.MRd, Quantity::Moment);
        row.add("axis_angle", r.axis.angle);
        row.add("axis_offset", r.axis.offset, Quantity::Length);
        check.addRow(row);
        return;
    }
    if (combined.classes.sectionClass == 3) {
        const double u = elasticInteraction(combined.section, combined.elastic, a.NEd, a.MuEd, a.MvEd);
        CheckRow row =
            makeRow("NM", "EN 1993-1-1 6.2.9.2", "axial force and bending, elastic", Quantity::Stress, fyd, u * fyd);
        common(row);
        row.add("A", combined.elastic.A, Quantity::Area);
        row.add("Iu", combined.elastic.Iu, Quantity::SecondMoment);
        row.add("Iv", combined.elastic.Iv, Quantity::SecondMoment);
        check.addRow(row);
        return;
    }
    // Class 4: Aeff and eN of compression alone (A and no shift in tension),
    // Weff of each moment for the sign of its total.
    const ActionClass& n = check.of(Action::N);
    const bool reduced = a.NEd > 0 && n.sectionClass == 4;
    const double alpha = record.properties[Property::alpha];
    const double eNx = reduced ? n.eNx : 0, eNy = reduced ? n.eNy : 0;
    EffectiveInteractionSection e{.Aeff = reduced ? n.Aeff : static_cast<double>(record.properties[Property::A]),
                                  .eNu = eNx * std::cos(alpha) + eNy * std::sin(alpha),
                                  .eNv = -eNx * std::sin(alpha) + eNy * std::cos(alpha),
                                  .WeffU = {},
                                  .WeffV = {},
                                  .strength = fyd};
    const EffectiveInteraction shifted = shiftedMoments(e, a.NEd, a.MuEd, a.MvEd);
    const int sideU = shifted.MuTotal < 0 ? -1 : +1, sideV = shifted.MvTotal < 0 ? -1 : +1;
    const std::size_t slotU = sideU > 0 ? 0 : 1, slotV = sideV > 0 ? 0 : 1;
    if (shifted.MuTotal != 0) e.WeffU[slotU] = effectiveModulus(check, type, dimensions, record, Action::Mu, sideU);
    if (shifted.MvTotal != 0) e.WeffV[slotV] = effectiveModulus(check, type, dimensions, record, Action::Mv, sideV);
    const EffectiveInteraction r = effectiveInteraction(e, a.NEd, a.MuEd, a.MvEd);
    CheckRow row = makeRow("NM", "EN 1993-1-1 6.2.9.3", "axial force and bending, effective section", Quantity::Ratio,
                           1, r.utilisation);
    common(row);
    row.add("Aeff", e.Aeff, Quantity::Area);
    row.add("eN_u", e.eNu, Quantity::Length);
    row.add("eN_v", e.eNv, Quantity::Length);
    row.add("Weff_u", e.WeffU[slotU], Quantity::Modulus);
    row.add("Weff_v", e.WeffV[slotV], Quantity::Modulus);
    row.add("Mu_total", r.MuTotal, Quantity::Moment);
    row.add("Mv_total", r.MvTotal, Quantity::Moment);
    check.addRow(row);
}

}  // namespace

void addCombinedCheck(DesignCheck& check, section::ProfileType type, const section::DimensionSet& dimensions,
                      const section::ProfileRecord& record) {
    const CombinedAction combined =
        combinedAction(type, dimensions, record, check.steel, check.actions, shearReduction(check));
    check.combined = combined.classes;
    if (combined.classes.applies && combined.classes.count > 0)
        addCombinedRow(check, combined, type, dimensions, record);
}

}  // namespace lomi::classify
