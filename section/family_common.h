// Small helpers shared by the three family computations.
#pragma once

#include <cmath>

#include "section/profile.h"

namespace lomi::section::detail {

inline constexpr double sqrtOfTwo = 1.4142135623730951;

// The value rounded to single precision, carried on in double.
inline double single(double value) { return static_cast<float>(value); }

inline bool nearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Surface change of n fillet welds: each replaces two legs of plate surface
// by its sloping face.
inline double weldSurface(int welds, double throat) { return welds * sqrtOfTwo * throat * (sqrtOfTwo - 2); }

// Principal coordinates relative to the centroid, from the stored values.
struct PrincipalFrame {
    double xg, yg, ca, sa;
    explicit PrincipalFrame(const SectionProperties& p)
        : xg(p[Property::Xg]),
          yg(p[Property::Yg]),
          ca(std::cos(static_cast<double>(p[Property::alpha]))),
          sa(std::sin(static_cast<double>(p[Property::alpha]))) {}
    double u(double x, double y) const { return (x - xg) * ca + (y - yg) * sa; }
    double v(double x, double y) const { return (y - yg) * ca - (x - xg) * sa; }
};

// Which plastic-modulus rules a profile follows, if any.
enum class PlasticCase { None, SymmetricT, SymmetricI, Channel, SymmetricBox };

// From the dimensions as entered and their comparison tolerance.
PlasticCase plasticCase(const DimensionLetters& letters, double tolerance, ProfileType type);

}  // namespace lomi::section::detail
