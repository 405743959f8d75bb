// Cross-section classes 1 to 4 of the compressed plate parts of a profile for
// axial compression and bending about the principal axes u and v, from the
// width-to-thickness ratio c/t of each part and limits in multiples of
// epsilon = sqrt(235 / fy). Pure computation: the report screens and the
// section calculator call the same functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "section/profile.h"

namespace lomi::classify {

// Every limit of the rules, as multiples of epsilon, in one place.
namespace limits {

// Class by three limits: c/t at a limit takes the better class.
struct LimitSet {
    double l1 = 0, l2 = 0, l3 = 0;
};

inline constexpr LimitSet outstand{9, 10, 14};
inline constexpr LimitSet internalCompression{33, 38, 42};
inline constexpr LimitSet internalBending{72, 83, 124};
// A compressed internal part checked once: class 1 up to this, else class 4.
inline constexpr double internalCompressionCheck = 42;
// An angle in compression is class 3 only when also h / t <= 15 eps and
// (b + h) / (2 t) <= 11.5 eps (EN 1993-1-1 Table 5.2 sheet 3).
inline constexpr double angleLeg = 15;
inline constexpr double angleMeanLeg = 11.5;

// Outstands in bending, classes 1 and 2: outstandAlpha / alpha (angle legs,
// channel flanges with the free edge compressed) or outstandAlpha / alpha^1.5
// (T web, channel flanges with the tip in tension).
inline constexpr double outstandAlpha1 = 9;
inline constexpr double outstandAlpha2 = 10;
// Outstands in bending, class 3: classThreeFactor * sqrt(k_sigma).
inline constexpr double classThreeFactor = 21;

// Buckling factor of an outstand whose free edge is in compression, for the
// stress ratio psi of the supported to the free edge:
// 0.57 - 0.21 psi + 0.07 psi^2 (0.57 at psi = 0, 0.85 at psi = -1).
inline constexpr std::array<double, 3> freeEdgeCompressedK{0.57, -0.21, 0.07};
// Buckling factor of an outstand whose tip is in tension: 5.98 (1 - psi)^2.
inline constexpr double tipInTensionK = 5.98;

// Internal part in bending and compression, alpha the compressed fraction
// at full plasticity, psi the elastic stress ratio.
inline constexpr double bentInternalAlphaSplit = 0.5;
inline constexpr double bentInternalHighAlpha1 = 396;  // / (13 alpha - 1), alpha above the split
inline constexpr double bentInternalHighAlpha2 = 456;
inline constexpr double bentInternalAlphaSlope = 13;
inline constexpr double bentInternalLowAlpha1 = 36;  // / alpha, alpha up to the split
inline constexpr double bentInternalLowAlpha2 = 41.5;
inline constexpr double bentInternalThree = 42;  // / (0.67 + 0.33 psi) when psi > -1
inline constexpr double bentInternalThreeBase = 0.67;
inline constexpr double bentInternalThreeSlope = 0.33;
inline constexpr double bentInternalThreeLowPsi = 62;  // * (1 - psi) sqrt(-psi) when psi <= -1

}  // namespace limits

using Class = std::int16_t;

// 1 when ratio <= l1 * epsilon, else 2 when <= l2 * epsilon, else 3 when
// <= l3 * epsilon, else 4.
Class classByLimits(double ratio, limits::LimitSet multiples, double epsilon);

// Class 1 up to 42 epsilon, otherwise class 4.
Class internalCompressionCheck(double ratio, double epsilon);

// Internal part in bending and compression.
Class bentInternalClass(double ratio, double alpha, double psi, double epsilon);
// Its limits, as multiples of epsilon (classes 1 and 2 unbounded at alpha = 0).
limits::LimitSet bentInternalLimits(double alpha, double psi);

// The limits of an outstand in bending, as multiples of epsilon: 9 / alpha
// and 10 / alpha with the tip compressed, 9 / alpha^1.5 and 10 / alpha^1.5
// with the tip in tension (both unbounded at alpha = 0), and 21 sqrt(k).
limits::LimitSet bentOutstandLimits(double alpha, bool tipInTension, double kSigma);

// Whether an angle of legs h and b, thickness t, meets the class-3 limits of
// Table 5.2 sheet 3 in compression.
bool angleMeetsClassThree(double h, double b, double t, double epsilon);

// k_sigma of an outstand with its free edge in compression.
double freeEdgeCompressedK(double psi);

// sqrt(235 / fy) rounded once to single precision, as the rules keep it; fy must be a
// valid yield strength (see validYieldStrength).
float epsilonFor(float fy);

// The yield strengths the rules are meant for, N/mm^2: the structural
// steels, high-strength ones included. Every reader of a yield strength
// (the classification screen, the command lines) refuses the rest.
inline constexpr double minYieldStrength = 100;
inline constexpr double maxYieldStrength = 1000;
// Whether minYieldStrength <= fy <= maxYieldStrength (NaN is not).
bool validYieldStrength(double fy);
// The range in words, for a refusal: "100 <= fy <= 1000 N/mm2".
std::string_view yieldStrengthRange();

enum class Action : std::uint8_t { N, Mu, Mv };
inline constexpr std::array<Action, 3> actions{Action::N, Action::Mu, Action::Mv};
std::string_view caption(Action action);  // "N", "Mu", "Mv"

inline constexpr std::size_t maxParts = 5;

// The parts' classes for one action in the family's order: P2 web, flange;
// P3 web, top flange, bottom flange; P4 web, top flange, bottom flange,
// bottom outstand, top outstand (for type 8 the flanges are the parts between
// the webs; type 7 has no outstands and gives them class 1).
struct ActionClasses {
    std::array<Class, maxParts> parts{};
    std::size_t count = 0;

    Class section() const;  // the highest class of the parts
};

struct Classification {
    // 0 when classified; otherwise the number of the message that says why
    // not, and no classes.
    int refusal = 0;
    float epsilon = 0;
    std::array<ActionClasses, 3> byAction{};  // N, Mu, Mv

    bool classified() const { return refusal == 0; }
    const ActionClasses& of(Action action) const { return byAction[static_cast<std::size_t>(action)]; }
};

// Refusal messages.
inline constexpr int messageUnequalAngle = 238;
inline constexpr int messageTypeThree = 243;
inline constexpr int messageTypeSix = 244;
inline constexpr int messageTypeNine = 245;
inline constexpr int messageNoBottomFlange = 247;

// What a refusal message says, for tools that have no message file.
std::string_view refusalReason(int message);

// The names of the family's parts in the order of ActionClasses.
std::span<const std::string_view> partNames(section::Family family);

// Where the width c of a part lies, as the rules measure it. A part may have
// several widths (the two halves of a flange, the two webs of a box); each
// lies on one plate of the section outline, along x (flanges) or along y
// (webs), from `from` to `to` in the outline's coordinates. For an outstand
// `from` is the supported edge and `to` the free one. Material of the part
// lies between `clearFrom` and `to` (a channel flange's c reaches into the
// web; elsewhere clearFrom = from). The rules' ratio of the part is c / t.
struct PartWidth {
    std::uint8_t part = 0;   // in the family's order (partNames)
    std::uint8_t plate = 0;  // in the section outline
    bool outstand = false;
    bool alongY = false;
    double from = 0, to = 0, clearFrom = 0;
    double c = 0, t = 0;

    double ratio() const { return c / t; }
};

inline constexpr std::size_t maxPartWidths = 8;

struct PartWidths {
    std::array<PartWidth, maxPartWidths> widths{};
    std::size_t count = 0;

    // The rules' ratio c / t of a part (the first of its widths).
    double ratio(std::size_t part) const;
    std::span<const PartWidth> all() const { return {widths.data(), count}; }
};

// The widths of the parts of a classified type (1, 2, 4, 5, 7, 8; boxes with
// a bottom flange); none for the others.
PartWidths partWidths(section::ProfileType type, const section::DimensionSet& dimensions);

// Classifies a profile of `type` with the dimensions of its family and the
// centroid of its record, for the yield strength fy (N/mm^2, valid).
Classification classify(section::ProfileType type, const section::DimensionSet& dimensions,
                        const section::ProfileRecord& record, float fy);

}  // namespace lomi::classify
