#include "classify/plastic_interaction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lomi::classify {

namespace {

using Element = PlasticSection::Element;

constexpr std::size_t maxCorners = PlasticSection::maxElements * 4;

// Area and first moments of a convex polygon, counter-clockwise.
struct Part {
    double area = 0, firstU = 0, firstV = 0;
};

template <std::size_t Capacity>
Part polygonPart(const std::array<double, Capacity>& u, const std::array<double, Capacity>& v, std::size_t count) {
    Part p;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = i + 1 == count ? 0 : i + 1;
        const double cross = u[i] * v[j] - u[j] * v[i];
        p.area += cross;
        p.firstU += (u[i] + u[j]) * cross;
        p.firstV += (v[i] + v[j]) * cross;
    }
    p.area /= 2;
    p.firstU /= 6;
    p.firstV /= 6;
    return p;
}

// The normal of the axis at `angle` and the projections of every corner on
// it, computed once for an angle.
struct Projections {
    double nu = 0, nv = 1;
    std::array<std::array<double, 4>, PlasticSection::maxElements> of{};
    std::array<double, PlasticSection::maxElements> low{}, high{};
};

Projections project(const PlasticSection& section, double angle) {
    Projections p;
    p.nu = std::sin(angle);
    p.nv = std::cos(angle);
    for (std::size_t e = 0; e < section.count; ++e) {
        const Element& element = section.elements[e];
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (std::size_t c = 0; c < element.corners; ++c) {
            const double q = p.nu * element.u[c] + p.nv * element.v[c];
            p.of[e][c] = q;
            low = std::min(low, q);
            high = std::max(high, q);
        }
        p.low[e] = low;
        p.high[e] = high;
    }
    return p;
}

// The part of an element on the compressed side (projection at least
// `offset`): the polygon clipped by the half-plane.
Part compressedPart(const Element& element, const std::array<double, 4>& q, double low, double high, double offset) {
    if (low >= offset) return {element.area, element.firstU, element.firstV};
    if (high <= offset) return {};
    std::array<double, 5> u{}, v{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < element.corners; ++i) {
        const std::size_t j = i + 1 == element.corners ? 0 : i + 1;
        const double hi = q[i] - offset, hj = q[j] - offset;
        if (hi >= 0) {
            u[count] = element.u[i];
            v[count] = element.v[i];
            ++count;
        }
        if ((hi > 0 && hj < 0) || (hi < 0 && hj > 0)) {
            const double t = hi / (hi - hj);
            u[count] = element.u[i] + t * (element.u[j] - element.u[i]);
            v[count] = element.v[i] + t * (element.v[j] - element.v[i]);
            ++count;
        }
    }
    return polygonPart(u, v, count);
}

// The axial force of the block: each element yields in compression on one
// side and in tension on the other, N = sum of strength (2 A+ - A).
double axialForce(const PlasticSection& section, const Projections& p, double offset) {
    double n = 0;
    for (std::size_t e = 0; e < section.count; ++e) {
        const Element& element = section.elements[e];
        const Part c = compressedPart(element, p.of[e], p.low[e], p.high[e], offset);
        n += element.strength * (2 * c.area - element.area);
    }
    return n;
}

StressResultants resultants(const PlasticSection& section, const Projections& p, double offset) {
    StressResultants r;
    for (std::size_t e = 0; e < section.count; ++e) {
        const Element& element = section.elements[e];
        const Part c = compressedPart(element, p.of[e], p.low[e], p.high[e], offset);
        r.N += element.strength * (2 * c.area - element.area);
        r.Mu += element.strength * (2 * c.firstV - element.firstV);
        r.Mv += element.strength * (2 * c.firstU - element.firstU);
    }
    return r;
}

// The root in [0, 1] of the quadratic through (0, a), (1/2, b), (1, c),
// a >= 0 >= c; it falls monotonically there.
double quadraticRoot(double a, double b, double c) {
    if (a <= 0) return 0;
    if (c >= 0) return 1;
    const double A = 2 * a - 4 * b + 2 * c, B = -3 * a + 4 * b - c, C = a;
    double t = 0;
    if (std::fabs(A) <= 1e-12 * (std::fabs(B) + std::fabs(C))) {
        t = -C / B;
    } else {
        const double root = std::sqrt(std::max(0.0, B * B - 4 * A * C));
        const double q = -0.5 * (B + std::copysign(root, B));
        const double r1 = q / A, r2 = C / q;
        // The root inside the interval, or the nearer one where rounding left both outside.
        const auto outside = [](double r) { return r < 0 ? -r : (r > 1 ? r - 1 : 0.0); };
        t = outside(r1) <= outside(r2) ? r1 : r2;
    }
    return std::clamp(t, 0.0, 1.0);
}

double offsetFor(const PlasticSection& section, const Projections& p, double NEd) {
    // The axial force is constant beyond the corners and a quadratic of the
    // offset between two neighbouring corner projections.
    std::array<double, maxCorners> corners{};
    std::size_t count = 0;
    for (std::size_t e = 0; e < section.count; ++e)
        for (std::size_t c = 0; c < section.elements[e].corners; ++c) corners[count++] = p.of[e][c];
    if (count == 0) return 0;
    // Insertion sort: a few dozen values, nothing allocated.
    for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = i; j > 0 && corners[j] < corners[j - 1]; --j) std::swap(corners[j], corners[j - 1]);
    if (NEd >= section.squashLoad) return corners[0];
    if (NEd <= -section.squashLoad) return corners[count - 1];
    // Corners at one projection are one breakpoint (an axis parallel to
    // the plates meets many at once).
    std::size_t distinct = 1;
    for (std::size_t i = 1; i < count; ++i)
        if (corners[i] != corners[distinct - 1]) corners[distinct++] = corners[i];
    // N(lo) >= NEd >= N(hi), the ends known: every element compressed at
    // the lowest corner, in tension at the highest.
    std::size_t lo = 0, hi = distinct - 1;
    double nLo = section.squashLoad, nHi = -section.squashLoad;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        const double n = axialForce(section, p, corners[mid]);
        if (n >= NEd) {
            lo = mid;
            nLo = n;
        } else {
            hi = mid;
            nHi = n;
        }
    }
    const double d0 = corners[lo], d1 = corners[hi];
    if (!(d1 > d0)) return d0;
    const double t = quadraticRoot(nLo - NEd, axialForce(section, p, (d0 + d1) / 2) - NEd, nHi - NEd);
    return d0 + t * (d1 - d0);
}

struct Trial {
    NeutralAxis axis;
    StressResultants block;
};

Trial trialAt(const PlasticSection& section, double angle, double NEd) {
    const Projections p = project(section, angle);
    const double offset = offsetFor(section, p, NEd);
    return {{angle, offset}, resultants(section, p, offset)};
}

}  // namespace

PrincipalAxes principalAxesOf(const section::ProfileRecord& record) {
    const section::SectionProperties& p = record.properties;
    return {.xg = p[section::Property::Xg], .yg = p[section::Property::Yg], .alpha = p[section::Property::alpha]};
}

PlasticSection plasticSection(const section::SectionOutline& outline, const PrincipalAxes& axes,
                              const ElementStrengths& strengths) {
    PlasticSection s;
    s.axes = axes;
    const auto add = [&](const double* x, const double* y, std::size_t corners, std::uint8_t plate, double strength) {
        Element e;
        e.corners = static_cast<std::uint8_t>(corners);
        e.plate = plate;
        e.strength = strength;
        for (std::size_t i = 0; i < corners; ++i) {
            const PrincipalPoint p = principalPoint(axes, x[i], y[i]);
            e.u[i] = p.u;
            e.v[i] = p.v;
        }
        Part part = polygonPart(e.u, e.v, corners);
        if (part.area == 0 || !std::isfinite(part.area)) return;
        if (part.area < 0) {
            std::reverse(e.u.begin(), e.u.begin() + static_cast<std::ptrdiff_t>(corners));
            std::reverse(e.v.begin(), e.v.begin() + static_cast<std::ptrdiff_t>(corners));
            part = polygonPart(e.u, e.v, corners);
        }
        e.area = part.area;
        e.firstU = part.firstU;
        e.firstV = part.firstV;
        s.weakest = s.count == 0 ? strength : std::min(s.weakest, strength);
        s.elements[s.count++] = e;
        s.squashLoad += strength * part.area;
        s.area += part.area;
    };
    for (std::size_t i = 0; i < outline.plateCount; ++i)
        add(outline.plates[i].x.data(), outline.plates[i].y.data(), 4, static_cast<std::uint8_t>(i),
            strengths.plates[i]);
    for (std::size_t i = 0; i < outline.weldCount; ++i)
        add(outline.welds[i].x.data(), outline.welds[i].y.data(), 3, PlasticSection::weld, strengths.welds[i]);
    return s;
}

PrincipalPoint principalPoint(const PrincipalAxes& axes, double x, double y) {
    const double c = std::cos(axes.alpha), s = std::sin(axes.alpha);
    const double du = x - axes.xg, dv = y - axes.yg;
    return {.u = du * c + dv * s, .v = -du * s + dv * c};
}

double compressedShare(const NeutralAxis& axis, const PrincipalPoint& a, const PrincipalPoint& b) {
    const double nu = std::sin(axis.angle), nv = std::cos(axis.angle);
    const double ha = nu * a.u + nv * a.v - axis.offset, hb = nu * b.u + nv * b.v - axis.offset;
    if (ha >= 0 && hb >= 0) return 1;
    if (ha <= 0 && hb <= 0) return 0;
    return std::max(ha, hb) / std::fabs(ha - hb);
}

StressResultants plasticBlock(const PlasticSection& section, const NeutralAxis& axis) {
    return resultants(section, project(section, axis.angle), axis.offset);
}

double offsetCarrying(const PlasticSection& section, double angle, double NEd) {
    return offsetFor(section, project(section, angle), NEd);
}

namespace {

// The angle in [low, high] whose block's moment lies on the line of the
// moment asked, where `across` (its component across that line, times
// `rising`) rises from at most 0 to at least 0: regula falsi with the
// Illinois halving, and a bisection every fourth step (the curve has kinks
// where the axis passes a corner).
template <typename Across>
Trial closeIn(const PlasticSection& section, double NEd, Trial low, double gLow, Trial high, double gHigh,
              const Across& across) {
    Trial best = gLow == 0 ? low : high;
    int sameSide = 0;
    for (int iteration = 0; iteration < 200 && gLow != 0 && gHigh != 0; ++iteration) {
        const double a = low.axis.angle, b = high.axis.angle;
        if (!(b - a > 1e-14)) break;
        double angle = b - gHigh * (b - a) / (gHigh - gLow);
        if (!(angle > a && angle < b) || iteration % 4 == 3) angle = (a + b) / 2;
        const Trial t = trialAt(section, angle, NEd);
        const double gt = across(t.block);
        best = t;
        if (std::fabs(gt) <= 1e-14 * std::hypot(t.block.Mu, t.block.Mv)) break;
        if (gt < 0) {
            low = t;
            gLow = gt;
            if (sameSide < 0) gHigh /= 2;
            sameSide = -1;
        } else {
            high = t;
            gHigh = gt;
            if (sameSide > 0) gLow /= 2;
            sameSide = 1;
        }
    }
    return best;
}

}  // namespace

PlasticInteraction plasticInteraction(const PlasticSection& section, double NEd, double MuEd, double MvEd) {
    PlasticInteraction out;
    out.utilisation = std::numeric_limits<double>::infinity();
    if (!(std::fabs(NEd) <= section.squashLoad)) return out;
    const double asked = std::hypot(MuEd, MvEd);
    if (asked == 0) {
        const Trial t = trialAt(section, 0, NEd);
        out = {.carried = true, .axis = t.axis, .block = t.block, .MRd = 0, .leastMRd = 0, .utilisation = 0};
        return out;
    }
    // The block's moment is the point of the section's interaction curve at
    // NEd whose outward normal in the (Mu, Mv) plane is (cos angle, sin angle):
    // it turns counter-clockwise with the angle. Start with the normal along
    // the moment asked and close in on the angle whose moment points along it:
    // where the ray of the moment asked leaves the curve.
    const double eu = MuEd / asked, ev = MvEd / asked;
    const auto across = [&](const StressResultants& r) { return eu * r.Mv - ev * r.Mu; };
    const auto along = [&](const StressResultants& r) { return eu * r.Mu + ev * r.Mv; };
    constexpr double quarter = std::numbers::pi / 2;
    const double start = std::atan2(ev, eu);
    Trial best = trialAt(section, start, NEd);
    if (!(along(best.block) > 0)) return out;  // no block has a moment towards the one asked
    const double g = across(best.block);
    if (g > 0) {
        const Trial low = trialAt(section, start - quarter, NEd);
        const double gLow = across(low.block);
        if (gLow > 0) return out;
        best = closeIn(section, NEd, low, gLow, best, g, across);
    } else if (g < 0) {
        const Trial high = trialAt(section, start + quarter, NEd);
        const double gHigh = across(high.block);
        if (gHigh < 0) return out;
        best = closeIn(section, NEd, best, g, high, gHigh, across);
    }
    if (!(along(best.block) > 0)) return out;
    out.carried = true;
    out.axis = best.axis;
    out.block = best.block;
    out.MRd = along(best.block);
    out.utilisation = asked / out.MRd;

    // Up to A times the weakest strength a uniform stress carries NEd with no
    // moment, so the curve holds the origin. Beyond it (a web reduced for
    // shear, NEd near the squash load) the ray may enter the curve away from
    // the origin: its entry is where the normal points back (the other half
    // turn, across falling there), and a smaller moment is not carried.
    if (std::fabs(NEd) > section.weakest * section.area) {
        const auto falling = [&](const StressResultants& r) { return -across(r); };
        const Trial low = trialAt(section, start + quarter, NEd), high = trialAt(section, start + 3 * quarter, NEd);
        const double gLow = falling(low.block), gHigh = falling(high.block);
        if (gLow <= 0 && gHigh >= 0) {
            const Trial entry = closeIn(section, NEd, low, gLow, high, gHigh, falling);
            const double least = along(entry.block);
            if (least > 0) {
                out.leastMRd = least;
                if (asked < least) {
                    out.carried = false;
                    out.axis = entry.axis;
                    out.block = entry.block;
                    out.utilisation = least / asked;
                }
            }
        }
    }
    return out;
}

double elasticStress(const ElasticSection& section, double NEd, double MuEd, double MvEd, double u, double v) {
    return NEd / section.A + MuEd * v / section.Iu + MvEd * u / section.Iv;
}

double elasticInteraction(const PlasticSection& section, const ElasticSection& elastic, double NEd, double MuEd,
                          double MvEd) {
    double largest = 0;
    for (std::size_t e = 0; e < section.count; ++e) {
        const Element& element = section.elements[e];
        if (element.plate == PlasticSection::weld) continue;
        for (std::size_t c = 0; c < element.corners; ++c) {
            const double stress = elasticStress(elastic, NEd, MuEd, MvEd, element.u[c], element.v[c]);
            largest = std::max(largest, std::fabs(stress) / element.strength);
        }
    }
    return largest;
}

EffectiveInteraction shiftedMoments(const EffectiveInteractionSection& section, double NEd, double MuEd, double MvEd) {
    EffectiveInteraction out;
    const bool compression = NEd > 0;
    out.MuTotal = MuEd - (compression ? NEd * section.eNv : 0);
    out.MvTotal = MvEd - (compression ? NEd * section.eNu : 0);
    return out;
}

EffectiveInteraction effectiveInteraction(const EffectiveInteractionSection& section, double NEd, double MuEd,
                                          double MvEd) {
    EffectiveInteraction out = shiftedMoments(section, NEd, MuEd, MvEd);
    const auto term = [&](double moment, const std::array<double, 2>& modulus) {
        if (moment == 0) return 0.0;
        return std::fabs(moment) / (modulus[moment > 0 ? 0 : 1] * section.strength);
    };
    out.utilisation = std::fabs(NEd) / (section.Aeff * section.strength) + term(out.MuTotal, section.WeffU) +
                      term(out.MvTotal, section.WeffV);
    return out;
}

}  // namespace lomi::classify
