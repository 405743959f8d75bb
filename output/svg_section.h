// The cross-section of a profile as an SVG 1.1 picture for reports: its
// plates and welds from the profile's one geometry, the centroid, the
// principal axes and the shear centre from the computed record, and the
// dimension chains of the section view, at a scale of 1, 2 or 5 times a power
// of ten that lets the whole picture fit an A4 page. Plain text out: no
// screen, no file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "section/profile.h"

namespace lomi::output {

// The largest picture, in millimetres: an A4 page inside margins of 15 mm.
inline constexpr double svgMaxWidth = 180;
inline constexpr double svgMaxHeight = 267;

struct SvgSectionInput {
    section::ProfileType type = 0;
    section::DimensionSet dimensions;  // millimetres, the weld as its throat
    section::SectionProperties properties;
    std::string_view name;  // UTF-8, empty for none
};

// The whole document. Nothing when the section has no positive, finite
// extent to scale.
std::optional<std::string> svgSection(const SvgSectionInput& input);

// The text as XML character data or an attribute value: markup characters
// as references, and what XML 1.0 cannot hold (control characters, bytes
// that are no UTF-8) as U+FFFD.
void appendXmlText(std::string& out, std::string_view text);

}  // namespace lomi::output
