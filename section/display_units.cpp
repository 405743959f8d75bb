/*
 * Converts held millimetre values to display units by dividing by a power of the unit factor, and
 * turns a weld leg into the throat that is held.
 */
#include "section/display_units.h"

#include <cassert>
#include <cmath>

#include "section/weld_leg.h"

namespace lomi::section {

double unitDivisor(double factor, int power) {
    assert(power >= 0 && power <= 4);
    // u2 = u * u, u3 = u * u2, u4 = u2 * u2, each rounded to single precision.
    const float single = static_cast<float>(factor);
    const float square = single * single;
    switch (power) {
        case 0: return 1.0;
        // Power 1 keeps the double factor unrounded; only the higher powers go through single
        // precision.
        case 1: return factor;
        case 2: return square;
        case 3: return single * square;
        default: return square * square;
    }
}

double displayedProperty(const SectionProperties& properties, Property property, double factor) {
    return properties[property] / unitDivisor(factor, lengthPower(property));
}

double displayedDimension(const DimensionSet& dimensions, Dimension dimension, double factor) {
    double value = dimensions.get(dimension);
    // The leg is taken before the unit division: a throat of 5 with factor 10 shows as about
    // 0.707.
    if (dimension == Dimension::Throat) value = weldLegInDouble(value);
    return value / factor;
}

// No unit factor is applied, so the throat comes back in the leg's own unit.
double weldThroat(double leg) { return leg / std::sqrt(2.0); }

}  // namespace lomi::section
