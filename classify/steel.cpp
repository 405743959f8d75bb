/*
 * Turns a named grade, or strengths typed in directly, into the steel record of one section. Both
 * ways take the thickest plate and end in one helper that fills the record and derives eta from
 * fy. They differ in what they refuse: a grade fails on plate thickness, given strengths fail on
 * their ranges. No state is kept between calls.
 */
#include "classify/steel.h"

#include <cmath>

#include "classify/rules.h"

namespace lomi::classify {

using section::Dimension;
using section::Family;

// The enum value is the index, unchecked, so the rows of grades must stay in the order of Grade.
const GradeRow& gradeRow(Grade grade) { return grades[static_cast<std::size_t>(grade)]; }

std::optional<Grade> gradeNamed(std::string_view name) {
    for (const GradeRow& row : grades)
        if (row.name == name) return row.grade;
    return std::nullopt;
}

std::string_view gradeNames() { return "S235|S275|S355|S420|S460"; }

bool validPartialFactor(double gamma) { return gamma >= minPartialFactor && gamma <= maxPartialFactor; }

std::string_view partialFactorRange() {
    // Changing a limit stops the build here until the text below is changed with it.
    static_assert(minPartialFactor == 1.0 && maxPartialFactor == 2.0, "the text names the range");
    return "1.0 <= gamma <= 2.0";
}

std::string_view betaWRange() {
    static_assert(minBetaW == 0.8 && maxBetaW == 1.0, "the text names the range");
    return "0.8 <= beta_w <= 1.0";
}

// The limit itself counts as ordinary steel: 460 gives 1.2, 460.1 gives 1.0.
double etaFor(double fy) { return fy <= highStrengthFrom ? 1.2 : 1.0; }

double Steel::epsilon() const { return std::sqrt(235.0 / fy); }

Plate thickestPlate(const section::DimensionSet& dimensions) {
    Plate thickest{Dimension::T, dimensions.get(Dimension::T)};
    const auto consider = [&](Dimension letter) {
        const double t = dimensions.get(letter);
        // Strictly greater, so on a tie the earlier letter stays: T 20 and F 20 report T.
        if (t > thickest.thickness) thickest = {letter, t};
    };
    consider(Dimension::F);
    if (dimensions.family != Family::P2) consider(Dimension::S);
    if (dimensions.family == Family::P4) consider(Dimension::L);
    return thickest;
}

namespace {

Steel withFactors(std::optional<Grade> grade, double fy, double fu, double betaW, const Plate& plate,
                  PartialFactors factors) {
    Steel steel;
    steel.grade = grade;
    steel.fy = fy;
    steel.fu = fu;
    steel.betaW = betaW;
    steel.governingPlate = plate.letter;
    steel.governingThickness = plate.thickness;
    steel.eta = etaFor(steel.fy);
    steel.factors = factors;
    return steel;
}

}  // namespace

SteelChoice steelOfGrade(Grade grade, const section::DimensionSet& dimensions, PartialFactors factors) {
    const Plate plate = thickestPlate(dimensions);
    SteelChoice choice;
    // A plate of exactly 80 mm still passes and takes the second column.
    if (plate.thickness > thickLimit) {
        choice.refusedPlate = plate.letter;
        choice.refusedThickness = plate.thickness;
        return choice;
    }
    const GradeRow& row = gradeRow(grade);
    // EN 1993-1-1 Table 3.1: the thickness column of the thickest plate.
    const bool thin = plate.thickness <= thinLimit;
    choice.chosen = true;
    choice.steel =
        withFactors(grade, thin ? row.fyThin : row.fyThick, thin ? row.fuThin : row.fuThick, row.betaW, plate, factors);
    return choice;
}

SteelChoice steelOfStrengths(double fy, double fu, double betaW, const section::DimensionSet& dimensions,
                             PartialFactors factors) {
    SteelChoice choice;
    // fu and betaW are tested as negated acceptances, so a NaN, which fails every comparison, is
    // refused.
    if (!validYieldStrength(fy) || !(fu >= fy && fu <= maxUltimateStrength) ||
        !(betaW >= minBetaW && betaW <= maxBetaW))
        return choice;
    choice.chosen = true;
    choice.steel = withFactors(std::nullopt, fy, fu, betaW, thickestPlate(dimensions), factors);
    return choice;
}

}  // namespace lomi::classify
