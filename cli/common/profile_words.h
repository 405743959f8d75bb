// A profile from the words of a command line, such as
// "4 B=150 F=15 C=180 S=10 H=100 T=10 sl=7": its type and labels read, its
// values checked in the order and with the checks of the dimension editors,
// its derived dimensions and weld completed and its properties computed.
// lomi-section, lomi-size and lomi-catalogue read a profile through this
// code alone, so that they refuse and compute the same profiles.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "section/profile.h"

namespace lomi::cli {

// The section model's words, which every program of the floor speaks.
using lomi::section::Dimension;
using lomi::section::DimensionSet;
using lomi::section::ProfileRecord;
using lomi::section::ProfileType;

// The profile the words describe, parsed, checked and computed.
struct ComputedProfile {
    ProfileType type = 0;
    DimensionSet dimensions;  // millimetres, the weld as its throat
    ProfileRecord record;
};

// The whole reading: TYPE and its LABEL=VALUE words to a computed profile.
// On failure returns exitBadInput with the reason in `error`.
int computeWords(std::span<const std::string_view> words, ComputedProfile& profile, std::string& error);

// The steps of the reading, which lomi-size takes one at a time to check a
// grid of candidates value by value.

// "1" to "9" as a profile type.
std::optional<ProfileType> parseProfileType(std::string_view text);

// The labels the type takes, for messages: "B F H T and optionally sl= or a=".
std::string expectedLabels(ProfileType type);

// The entered dimension of the type under the label ("B", ...), if any.
std::optional<Dimension> enteredDimensionOf(ProfileType type, std::string_view label);

// One step of the editor's checks: `value` of `dimension` against the values
// entered before it in `working` (which starts as makeDimensionSet of the
// family); on success the value is written to `working`. On failure the
// reason goes to `error` unless it is null.
[[nodiscard]] bool checkEnteredValue(ProfileType type, Dimension dimension, double value, DimensionSet& working,
                                     std::string* error);

// After every entered value passed: the derived dimensions, the geometry
// condition, the typed weld (leg or throat) and the weld throat, the default
// one when none is typed.
[[nodiscard]] bool completeChecked(ProfileType type, std::optional<double> leg, std::optional<double> throat,
                                   DimensionSet& working, std::string* error);

// The profile computed from checked dimensions; false with the reason in
// `error` (unless null) when the computation refuses it.
[[nodiscard]] bool computeChecked(ProfileType type, const DimensionSet& dimensions, ProfileRecord& record,
                                  std::string* error);

// A profile name typed in UTF-8 as the program stores and writes it: code
// page 437, at most nameLength characters. On failure returns false with
// the reason in `error`.
[[nodiscard]] bool profileNameToCp437(std::string_view utf8, std::string& cp437, std::string& error);

}  // namespace lomi::cli
