#include "section/display_units.h"

#include <gtest/gtest.h>

#include <cmath>

#include "section/weld_leg.h"

namespace lomi::section {
namespace {

// An area of 1 cm^2 held as 100 mm^2 shows as 1 in cm; the powers follow
// the quantity, and angle, weight and surfaces are never converted.
TEST(DisplayUnits, PropertiesAreDividedByTheFactorToTheirLengthPower) {
    SectionProperties p;
    p[Property::A] = 100;       // mm^2
    p[Property::Ix] = 1e4f;     // mm^4
    p[Property::Wu] = 1e3f;     // mm^3
    p[Property::Xg] = 10;       // mm
    p[Property::alpha] = 0.5f;  // rad
    p[Property::Sl] = 0.8f;     // m^2/m
    EXPECT_DOUBLE_EQ(displayedProperty(p, Property::A, 10), 1);
    EXPECT_DOUBLE_EQ(displayedProperty(p, Property::Ix, 10), 1);
    EXPECT_DOUBLE_EQ(displayedProperty(p, Property::Wu, 10), 1);
    EXPECT_DOUBLE_EQ(displayedProperty(p, Property::Xg, 10), 1);
    EXPECT_DOUBLE_EQ(displayedProperty(p, Property::alpha, 10), 0.5);
    EXPECT_FLOAT_EQ(displayedProperty(p, Property::Sl, 10), 0.8f);
}

// Inches: the higher powers come from the single-precision factor, as the
// stored files and screens have always shown them.
TEST(DisplayUnits, HigherPowersAreTakenInSinglePrecision) {
    const float inch = 25.4f;
    EXPECT_EQ(unitDivisor(25.4, 1), 25.4);
    EXPECT_EQ(unitDivisor(25.4, 2), static_cast<double>(inch * inch));
    const float square = inch * inch;
    EXPECT_EQ(unitDivisor(25.4, 3), static_cast<double>(inch * square));
    EXPECT_EQ(unitDivisor(25.4, 4), static_cast<double>(square * square));
    EXPECT_EQ(unitDivisor(25.4, 0), 1.0);
}

TEST(DisplayUnits, TheWeldIsShownAsItsLeg) {
    DimensionSet d = makeDimensionSet(Family::P2);
    d.set(Dimension::Throat, 5);
    d.set(Dimension::H, 100);
    EXPECT_DOUBLE_EQ(displayedDimension(d, Dimension::Throat, 10), 5 * std::sqrt(2.0) / 10);
    EXPECT_DOUBLE_EQ(displayedDimension(d, Dimension::H, 10), 10);
    EXPECT_DOUBLE_EQ(weldThroat(weldLegInDouble(3.5)), 3.5);
}

}  // namespace
}  // namespace lomi::section
