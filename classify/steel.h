// The steel of a welded section as the design check uses it: the yield and
// ultimate strengths of a grade by plate thickness (EN 1993-1-1 Table 3.1),
// the correlation factor of its fillet welds (EN 1993-1-8 Table 4.1), the
// partial factors and the elastic constants. A section takes the lowest
// strengths of its plates, so the thickest plate sets them.
//
// Pure computation: plain values, nothing allocated.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "section/profile.h"

namespace lomi::classify {

enum class Grade : std::uint8_t { S235, S275, S355, S420, S460 };

// One row of EN 1993-1-1 Table 3.1, N/mm^2: up to 40 mm and above it up to
// 80 mm; betaW of EN 1993-1-8 Table 4.1.
struct GradeRow {
    Grade grade = Grade::S235;
    std::string_view name;             // "S355"
    std::string_view productStandard;  // "EN 10025-2"
    double fyThin = 0, fuThin = 0;     // t <= 40 mm
    double fyThick = 0, fuThick = 0;   // 40 < t <= 80 mm
    double betaW = 0;
};

inline constexpr std::array<GradeRow, 5> grades{{
    {.grade = Grade::S235,
     .name = "S235",
     .productStandard = "EN 10025-2",
     .fyThin = 235,
     .fuThin = 360,
     .fyThick = 215,
     .fuThick = 360,
     .betaW = 0.8},
    {.grade = Grade::S275,
     .name = "S275",
     .productStandard = "EN 10025-2",
     .fyThin = 275,
     .fuThin = 430,
     .fyThick = 255,
     .fuThick = 410,
     .betaW = 0.85},
    {.grade = Grade::S355,
     .name = "S355",
     .productStandard = "EN 10025-2",
     .fyThin = 355,
     .fuThin = 510,
     .fyThick = 335,
     .fuThick = 470,
     .betaW = 0.9},
    {.grade = Grade::S420,
     .name = "S420",
     .productStandard = "EN 10025-4",
     .fyThin = 420,
     .fuThin = 520,
     .fyThick = 390,
     .fuThick = 500,
     .betaW = 1.0},
    {.grade = Grade::S460,
     .name = "S460",
     .productStandard = "EN 10025-4",
     .fyThin = 460,
     .fuThin = 540,
     .fyThick = 430,
     .fuThick = 530,
     .betaW = 1.0},
}};

// The plate thicknesses of Table 3.1, mm: the first column up to thinLimit,
// the second up to thickLimit; a thicker plate has no strengths there.
inline constexpr double thinLimit = 40;
inline constexpr double thickLimit = 80;

const GradeRow& gradeRow(Grade grade);
// The grade of a name as written ("S355"), if it is one.
std::optional<Grade> gradeNamed(std::string_view name);
// "S235|S275|S355|S420|S460", for a refusal.
std::string_view gradeNames();

// Partial factors, recommended values of EN 1993-1-1 6.1 NOTE 2B and
// EN 1993-1-8 Table 2.1; every reader takes them from minPartialFactor to
// maxPartialFactor.
struct PartialFactors {
    double gammaM0 = 1.0;   // resistance of cross-sections
    double gammaM1 = 1.0;   // resistance to instability (shear buckling)
    double gammaM2 = 1.25;  // welds
};
inline constexpr double minPartialFactor = 1.0;
inline constexpr double maxPartialFactor = 2.0;
// Whether minPartialFactor <= gamma <= maxPartialFactor (NaN is not).
bool validPartialFactor(double gamma);
// "1.0 <= gamma <= 2.0", for a refusal.
std::string_view partialFactorRange();

// The correlation factors a steel given by its strengths may take (EN 1993-1-8
// Table 4.1 spans 0.8 to 1.0); its fu must be at least its fy and at most
// maxUltimateStrength.
inline constexpr double minBetaW = 0.8;
inline constexpr double maxBetaW = 1.0;
inline constexpr double maxUltimateStrength = 1500;
std::string_view betaWRange();  // "0.8 <= beta_w <= 1.0"

// Elastic constants, N/mm^2 (EN 1993-1-1 3.2.6).
inline constexpr double youngsModulus = 210000;
inline constexpr double shearModulus = 81000;

// Above this yield strength EN 1993-1-12 applies and eta is 1.0 (EN 1993-1-5
// 5.1 NOTE 2: 1.2 up to S460).
inline constexpr double highStrengthFrom = 460;
double etaFor(double fy);

// The steel of one section.
struct Steel {
    std::optional<Grade> grade;  // none: a steel given by fy, fu and betaW
    double fy = 0, fu = 0;       // N/mm^2, the lowest of the plates
    double betaW = 0;
    // The plate that set fy and fu: its dimension letter and thickness (mm);
    // for a steel given by its strengths, the thickest plate all the same.
    section::Dimension governingPlate = section::Dimension::T;
    double governingThickness = 0;
    double eta = 1.2;
    double E = youngsModulus, G = shearModulus;
    PartialFactors factors;

    double epsilon() const;                                      // sqrt(235 / fy)
    bool highStrength() const { return fy > highStrengthFrom; }  // EN 1993-1-12 applies
};

// A steel for a section, or why there is none.
struct SteelChoice {
    bool chosen = false;
    // Refused: the plate thicker than thickLimit (its letter and thickness),
    // or a strength outside its range (refusedThickness 0).
    section::Dimension refusedPlate = section::Dimension::T;
    double refusedThickness = 0;
    Steel steel;
};

// The thickest plate of a section: T, F for P2; T, F, S for P3; T, F, S (when
// present), L for P4.
struct Plate {
    section::Dimension letter = section::Dimension::T;
    double thickness = 0;
};
Plate thickestPlate(const section::DimensionSet& dimensions);

// The section's steel of a grade: fy and fu of its thickest plate.
SteelChoice steelOfGrade(Grade grade, const section::DimensionSet& dimensions, PartialFactors factors = {});

// A steel given by its strengths (fy valid for the rules, fy <= fu <=
// maxUltimateStrength, betaW in its range); chosen is false otherwise.
SteelChoice steelOfStrengths(double fy, double fu, double betaW, const section::DimensionSet& dimensions,
                             PartialFactors factors = {});

}  // namespace lomi::classify
