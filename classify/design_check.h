// The cross-section design check of a welded section under its design
// actions: the classes of EN 1993-1-1 Table 5.2 for each action and its sign,
// the effective section of a class-4 action (EN 1993-1-5 4.3, 4.4), and one
// row a check, each with its clause, resistance, action, utilisation and the
// numbers that went in: N (EN 1993-1-1 6.2.3, 6.2.4), M for the sign acting
// (6.2.5), V with shear buckling (6.2.6, EN 1993-1-5 5.2, 5.3), M+V (6.2.8,
// EN 1993-1-5 7.1) and the flange-to-web fillet welds (EN 1993-1-8 4.5.3.3).
//
// The record is whole: a calculation report or a screen writes it out
// without computing anything. Pure computation, sized for a search over many
// candidates: one call to a plain struct, nothing allocated.
//
// Units: N, mm, N mm and N/mm^2 throughout. Signs: NEd compression positive;
// a positive MuEd compresses the +v side (the top flange), a positive MvEd
// the +u side; VEd acts parallel to the web or webs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "classify/resistance.h"
#include "classify/rules.h"
#include "classify/steel.h"
#include "section/profile.h"

namespace lomi::classify {

struct Actions {
    double NEd = 0;   // N, compression positive
    double MuEd = 0;  // N mm, positive compresses the +v side (top flange)
    double MvEd = 0;  // N mm, positive compresses the +u side
    double VEd = 0;   // N, parallel to the web(s)
};

struct CheckOptions {
    double stiffenerSpacing = 0;  // mm between transverse web stiffeners; 0: stiffeners at the supports only
    bool rigidEndPost = false;    // EN 1993-1-5 Table 5.1: non-rigid unless told
};

// What a number measures, so that a writer can name and convert its unit.
enum class Quantity : std::uint8_t {
    Ratio,           // no unit
    Force,           // N
    Moment,          // N mm
    ForcePerLength,  // N/mm
    Length,          // mm
    Area,            // mm^2
    Modulus,         // mm^3
    SecondMoment,    // mm^4
    Stress,          // N/mm^2
};
std::string_view unitName(Quantity quantity);  // "", "N", "N mm", "N/mm", "mm", "mm2", "mm3", "mm4", "N/mm2"

// ---------------------------------------------------------------------------
// Classes (EN 1993-1-1 Table 5.2)

// How a width of a part is stressed under one action, and so which sheet and
// row of Table 5.2 judges it.
enum class PartStress : std::uint8_t {
    NotCompressed,  // in tension, or cut by the neutral axis through its thickness: class 1
    Compression,    // uniform compression: 33/38/42 eps internal, 9/10/14 eps outstand
    Bending,        // internal part in bending and compression: alpha, psi (sheet 1)
    TipCompressed,  // outstand, free edge the more compressed: 9/alpha, 10/alpha, 21 sqrt(k) (sheet 2)
    TipInTension,   // outstand, supported edge the more compressed: alpha^1.5 in the first two limits
};
std::string_view stressName(PartStress stress);  // "not_compressed", "compression", ...

// One width of a part judged for one action.
struct WidthClass {
    std::uint8_t part = 0;   // in the family's order (partNames)
    std::uint8_t width = 0;  // its index in partWidths
    bool outstand = false;
    double c = 0, t = 0;  // mm
    PartStress stress = PartStress::NotCompressed;
    // alpha: the compressed fraction of c at full plasticity; psi: the
    // elastic stress ratio of the ends of c, the more compressed one as 1;
    // kSigma of EN 1993-1-5 Table 4.1 or 4.2 where a class-3 limit uses it
    // (0 elsewhere).
    double alpha = 1, psi = 1, kSigma = 0;
    // The limits of c/t for classes 1, 2 and 3, epsilon included; infinity
    // where Table 5.2 sets none (no compression at full plasticity).
    limits::LimitSet limits;
    Class widthClass = 1;

    double ratio() const { return c / t; }
};

// The record of the width `index` of partWidths, not yet classified.
WidthClass widthRecord(const PartWidth& width, std::size_t index);

// Table 5.2 sheet 3 for an angle in compression: class 3 also needs
// h/t <= 15 eps and (b + h) / (2t) <= 11.5 eps.
struct AngleLimits {
    bool applies = false;
    double h = 0, b = 0, t = 0;  // mm: h = H + F, b = B, t = T
    double hOverT = 0, hLimit = 0;
    double meanOverT = 0, meanLimit = 0;  // (b + h) / (2t)
    bool passes = true;
};

// The class of one action for the sign acting, with the effective section
// when it is class 4.
struct ActionClass {
    Action action = Action::N;
    int side = +1;            // N: +1 compression; M: +1 the positive sign, -1 the negative one
    bool classified = false;  // false: N in tension, which has no class
    std::array<WidthClass, maxPartWidths> widths{};
    std::size_t count = 0;
    AngleLimits angle;  // N of an angle
    Class sectionClass = 0;

    // Class 4 only: the widths' effective widths (rho, lambdaP, the strips
    // lost), the effective area and centroid; for N Aeff and the shift eN of
    // the effective centroid, for M Weff before the cap at Wel,min.
    EffectiveSection effective;
    double Aeff = 0;          // mm^2
    double eNx = 0, eNy = 0;  // mm
    double Weff = 0;          // mm^3

    std::span<const WidthClass> all() const { return {widths.data(), count}; }
};

// The class under axial force with bending (EN 1993-1-1 6.2.9), when NEd
// acts with a moment or both moments act: every width by Table 5.2 with
// alpha from the plastic neutral axis of the combined block and psi from
// the elastic stresses NEd / A + Mu v / Iu + Mv u / Iv at the ends of c
// (both at the middle of the plate's thickness). Filled by the N+M rows
// (classify/combined_check.cpp).
struct CombinedClass {
    bool applies = false;
    std::array<WidthClass, maxPartWidths> widths{};
    std::size_t count = 0;
    Class sectionClass = 0;
    // The plastic neutral axis: normal (sin angle, cos angle) in (u, v), the
    // side it points to compressed, at `offset` mm from the gross centroid.
    double axisAngle = 0, axisOffset = 0;
    double webReduction = 0;  // rho of M+V on the web(s)

    std::span<const WidthClass> all() const { return {widths.data(), count}; }
};

// Table 5.2 for one width whose ends of c carry the elastic stresses
// sigmaFrom, sigmaTo (compression positive, any scale) and whose share
// compressed at full plasticity is alpha: its stress, limits and class. A
// width compressed uniformly over the whole of c is read as in compression.
void classifyGradedWidth(WidthClass& width, double sigmaFrom, double sigmaTo, double alpha, double epsilon);

// ---------------------------------------------------------------------------
// Check rows

// A number that went into a check, under the name the clause gives it.
struct Term {
    std::string_view name;  // "A", "fy", "gamma_M0", "chi_w", ...
    double value = 0;
    Quantity quantity = Quantity::Ratio;
};

inline constexpr std::size_t maxTerms = 16;

// One check: action <= resistance, both in `quantity`, utilisation their
// ratio. A criterion that is a sum of ratios (EN 1993-1-5 7.1) has
// resistance 1 and its value as the action.
struct CheckRow {
    std::string_view id;      // unique within a check, e.g. "N", "Mu", "V_web", "weld_top"
    std::string_view clause;  // "EN 1993-1-1 6.2.6"
    std::string_view title;   // what is checked, in words: "shear resistance of the web"
    Quantity quantity = Quantity::Force;
    double resistance = 0;  // positive
    double action = 0;      // its magnitude
    double utilisation = 0;
    std::array<Term, maxTerms> terms{};
    std::size_t termCount = 0;

    // Appends a number that went in (asserts room for it).
    void add(std::string_view name, double value, Quantity quantity = Quantity::Ratio);
    std::span<const Term> inputs() const { return {terms.data(), termCount}; }
    bool passes() const { return utilisation <= 1; }
};

// A row with its utilisation |action| / resistance; the caller adds its terms.
CheckRow makeRow(std::string_view id, std::string_view clause, std::string_view title, Quantity quantity,
                 double resistance, double action);

inline constexpr std::size_t maxRows = 32;

// The smallest fillet weld throat, mm (EN 1993-1-8 4.5.2(2)): a section whose
// welds are thinner fails the row "weld_throat", whatever its actions.
inline constexpr double minimumThroat = 3;

// Why a profile is not checked.
enum class CheckRefusal : std::uint8_t {
    None,
    NotClassified,  // the classification rules refuse the type (classificationRefusal says why)
    AngleBending,   // an angle with a moment or a shear force
};

inline constexpr std::string_view angleChecksAxialOnly =
    "an angle bends about inclined principal axes: its check takes an axial force only, no moment or shear";

// The check of one profile under one set of actions.
struct DesignCheck {
    CheckRefusal refusal = CheckRefusal::None;
    int classificationRefusal = 0;  // the rules' message number when NotClassified
    Steel steel;
    Actions actions;
    CheckOptions options;
    std::array<ActionClass, 3> classes{};  // N, Mu, Mv, each for its sign acting (see of())
    CombinedClass combined;                // N with M, or Mu with Mv
    std::array<CheckRow, maxRows> rows{};
    std::size_t rowCount = 0;
    // Welds not checked: the geometry models none at a flange-to-web junction
    // (the closed box). Shear parallel to the flanges is never checked.
    bool weldsChecked = false;
    std::size_t governing = 0;  // the row of the highest utilisation; rowCount when there is none
    bool passes = true;         // every row passes

    bool checked() const { return refusal == CheckRefusal::None; }
    std::string_view refusalReason() const;
    const ActionClass& of(Action action) const { return classes[static_cast<std::size_t>(action)]; }
    std::span<const CheckRow> allRows() const { return {rows.data(), rowCount}; }
    const CheckRow* row(std::string_view id) const;  // nullptr when there is no such row
    const CheckRow* governingRow() const { return governing < rowCount ? &rows[governing] : nullptr; }

    // Appends a row and keeps `governing` and `passes` up to date (asserts
    // room for it). A check added later appends its rows through this.
    void addRow(const CheckRow& row);
};

// The check of a profile of `type` with the dimensions of its family and its
// computed record, for a steel of steelOfGrade or steelOfStrengths.
DesignCheck designCheck(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, const Steel& steel, const Actions& actions,
                        const CheckOptions& options = {});

// The N+M rows (classify/combined_check.cpp): the class under the combined
// action into check.combined, and the row of 6.2.9.1, 6.2.9.2 or 6.2.9.3 by
// that class, on the plates with M+V's (1 - rho) fy on the web(s). Called
// last, after the M+V row it reads rho from.
void addCombinedCheck(DesignCheck& check, section::ProfileType type, const section::DimensionSet& dimensions,
                      const section::ProfileRecord& record);

// The class of one action and sign by Table 5.2 read literally, with its
// effective section in class 4: side +1 compresses (N), or compresses the
// positive side of the axis (Mu, Mv). The profile must be classified.
ActionClass actionClass(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, double fy, Action action, int side);

// The bending resistance about u (Action::Mu) or v for one sign (side +1 the
// positive one) by its class of Table 5.2 read literally (EN 1993-1-1 6.2.5:
// Wpl, Wel,min or min(Weff, Wel,min)), as the check's "Mu" and "Mv" rows
// take it; not computed for an angle.
BendingResistance bendingResistance(section::ProfileType type, const section::DimensionSet& dimensions,
                                    const section::ProfileRecord& record, double fy, double gammaM0, Action action,
                                    int side);

// EN 1993-1-1 6.2.5: the modulus of bending of an action's class for its
// sign: Wpl in classes 1-2, Wel,min in class 3, min(Weff, Wel,min) in class 4.
struct BendingModulus {
    std::string_view name;  // "Wpl", "Wel_min", "Weff"
    double W = 0;           // mm^3
};
BendingModulus bendingModulus(const ActionClass& m, const section::ProfileRecord& record);

// Where a clause leaves a choice, the check takes the recommended value or
// the conservative reading; every writer of a check states these.
struct StatedChoice {
    std::string_view key;   // "partial_factors"
    std::string_view text;  // in words, with its clause
};
extern const std::array<StatedChoice, 11> statedChoices;

}  // namespace lomi::classify
