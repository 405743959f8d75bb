// The rules the dimension editors apply while a profile is typed in: which
// dimensions are asked and in which order, which follow from them, the value
// checks with their message numbers, the geometry condition and the weld.
#pragma once

#include <span>
#include <string_view>

#include "section/profile.h"

namespace lomi::section {

// Message numbers of the message file used by the rules.
inline constexpr int messageOutOfRange = 2;     // the message of a bad input line
inline constexpr int messageNotPositive = 3;    // value 0 or less (negative where 0 is allowed)
inline constexpr int messageOpenGeometry = 11;  // P2, P3: web outside the flange
inline constexpr int messageBoxGeometry = 18;   // P4: webs outside the flanges

// Every typed length (dimension or weld) other than 0 lies in this range, in
// millimetres: within it every property is a normal single-precision number.
inline constexpr double smallestLength = 0.001;
inline constexpr double largestLength = 1'000'000;
inline constexpr std::string_view lengthRangeText = "0.001 mm to 1000000 mm";

// The dimensions the user types for the type, in prompt order.
std::span<const Dimension> enteredDimensions(ProfileType type);

// The dimensions that follow from the entered ones (applyDerivedDimensions).
std::span<const Dimension> derivedDimensions(ProfileType type);

// The prompt code of a dimension: it selects the dimension and is the
// drawing mode that highlights its letter (B 1, F 2, ...); 0 if none.
int promptCode(Family family, Dimension dimension);

// Whether a typed 0 is accepted (P3: W, X; P4: C, S, W, X).
bool acceptsZero(Family family, Dimension dimension);

// Message number of the name prompt: 16, 5 or 17.
int namePromptMessage(Family family);

// Whether the editor asks for the weld (every type except 7).
bool asksWeld(ProfileType type);

// The outcome of a check: message 0 when it passed; otherwise the message
// number and a short statement of the condition that failed ("T <= H/4";
// for message 3 it is "> 0" or ">= 0", said of the value itself).
struct RuleResult {
    int message = 0;
    std::string_view condition;
    bool passed() const { return message == 0; }
};

// Checks a typed value of `dimension` (millimetres): its sign, the length
// range (message 2, condition lengthRangeText), then the values of `working`
// entered before it, in the editor's order; the first failing check is
// returned. Comparisons allow comparisonTolerance of the values involved.
// The editors and the calculator both check through here.
[[nodiscard]] RuleResult checkValue(ProfileType type, Dimension dimension, double value, const DimensionSet& working);

// Checks a typed weld (leg or throat, millimetres): not negative, and 0 or
// within the length range.
[[nodiscard]] RuleResult checkWeld(double value);

// Writes the derived dimensions of the type into `working`.
void applyDerivedDimensions(ProfileType type, DimensionSet& working);

// The geometry condition on the completed set (derived values applied):
// the webs must lie within the flanges.
[[nodiscard]] RuleResult checkGeometry(ProfileType type, const DimensionSet& working);

}  // namespace lomi::section
