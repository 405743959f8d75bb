// Values as the screens, the listing, the drawing and the catalogue show them
// in a length unit: the held value divided by the unit factor (millimetres per
// display unit) to the power of the quantity's length dimension, the weld as
// its leg sqrt(2) * throat. The one table of those powers.
#pragma once

#include <array>
#include <cstddef>

#include "section/profile.h"

namespace lomi::section {

// Length dimension of each property, in the order of `Property`: 0 for the
// angle, the weight and the surfaces, which are shown as they are.
inline constexpr std::array<int, propertyCount> propertyLengthPowers = {
    2,  // A
    4,  // Ix
    4,  // Iy
    4,  // Ixy
    3,  // Wu
    3,  // Wv
    1,  // ix
    1,  // iy
    3,  // Wplx
    3,  // Wply
    4,  // It
    0,  // alpha
    0,  // p
    1,  // H
    4,  // Iu
    4,  // Iv
    1,  // iu
    1,  // iv
    1,  // xcT
    1,  // ycT
    1,  // XcT
    1,  // YcT
    1,  // Xg
    1,  // Yg
    2,  // Ob
    0,  // Sl
    0,  // Sp
};

constexpr int lengthPower(Property property) { return propertyLengthPowers[static_cast<std::size_t>(property)]; }

// The factor to the power 0 to 4; the square, cube and fourth power are
// computed in single precision, as every screen and file shows them.
double unitDivisor(double factor, int power);

// A property in the display unit of this factor.
double displayedProperty(const SectionProperties& properties, Property property, double factor);

// A dimension in the display unit; the weld throat is shown as its leg.
double displayedDimension(const DimensionSet& dimensions, Dimension dimension, double factor);

// The throat of a weld leg as it is typed ("sl"), a = s / sqrt(2); the leg
// of a throat is weldLegInDouble (section/weld_leg.h).
double weldThroat(double leg);

}  // namespace lomi::section
