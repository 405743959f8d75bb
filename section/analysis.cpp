#include "section/analysis.h"

#include <algorithm>
#include <cmath>

namespace lomi::section {

namespace {

// Side length of an axis-parallel rectangle along one axis: the first
// non-zero difference between corner 0 or corner 2 and corner 1.
double rectangleSide(double c0, double c1, double c2) {
    if (c0 != c1) return c0 - c1;
    if (c2 != c1) return c2 - c1;
    return 0.0;
}

// Largest distance of a plate corner from the line through (xg, yg) with
// direction angle `angle`. Plates of no area do not exist and are skipped.
// Dividing by the positive norm is monotonic in correctly rounded arithmetic,
// so the largest quotient is the largest numerator divided once; a NaN
// numerator is passed over by std::max as a NaN quotient would be.
double largestDistance(const SectionOutline& outline, const std::array<double, maxPlates>& areas, double angle,
                       double xg, double yg) {
    const double t = std::tan(angle);
    const double a = -t;
    const double k = t * xg - yg;
    const double norm = std::sqrt(a * a + 1.0);
    double largest = 0.0;
    for (std::size_t i = 0; i < outline.plateCount; ++i) {
        const Plate& plate = outline.plates[i];
        if (!(areas[i] > 0.0)) continue;
        for (std::size_t c = 0; c < 4; ++c) largest = std::max(largest, std::fabs(a * plate.x[c] + plate.y[c] + k));
    }
    // With a NaN norm every numerator is NaN too and nothing was found.
    return largest > 0.0 ? largest / norm : 0.0;
}

// Differences whose square neither overflows nor leaves the normal range:
// for them sqrt(d * d) is |d| exactly in binary rounding to nearest.
bool squaresExactly(double d) {
    const double magnitude = std::fabs(d);
    return magnitude >= 0x1p-500 && magnitude <= 0x1p500;
}

// Along an axis (one difference exactly 0, which adds +0 to the other square)
// the root is the other difference's magnitude, bit for bit.
inline double distance(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    if (dy == 0.0 && squaresExactly(dx)) return std::fabs(dx);
    if (dx == 0.0 && squaresExactly(dy)) return std::fabs(dy);
    return std::sqrt(dx * dx + dy * dy);
}

void add(AreaMoments& sum, const AreaMoments& part) {
    sum.area += part.area;
    sum.firstX += part.firstX;
    sum.firstY += part.firstY;
    sum.secondXX += part.secondXX;
    sum.secondYY += part.secondYY;
    sum.productXY += part.productXY;
}

// The sums of one plate and one weld, inline so that the analysis loop keeps
// them in registers; plateMoments and weldMoments give the same.
inline AreaMoments plateSums(const Plate& p) {
    AreaMoments m;
    const double bottom = distance(p.x[0], p.y[0], p.x[1], p.y[1]);
    const double right = distance(p.x[1], p.y[1], p.x[2], p.y[2]);
    m.area = bottom * right;
    const double xc = (p.x[0] + p.x[2]) / 2;
    const double yc = (p.y[0] + p.y[2]) / 2;
    const double h = rectangleSide(p.y[0], p.y[1], p.y[2]);
    const double w = rectangleSide(p.x[0], p.x[1], p.x[2]);
    m.firstX = m.area * yc;
    m.firstY = m.area * xc;
    m.secondXX = m.area * h * h / 12 + m.area * yc * yc;
    m.secondYY = m.area * w * w / 12 + m.area * xc * xc;
    m.productXY = m.area * (p.x[0] + p.x[2]) * (p.y[0] + p.y[2]) / 4;
    return m;
}

inline AreaMoments weldSums(const FilletWeld& w) {
    const auto& x = w.x;
    const auto& y = w.y;
    const double d01 = distance(x[0], y[0], x[1], y[1]);
    const double d02 = distance(x[0], y[0], x[2], y[2]);
    const double d12 = distance(x[1], y[1], x[2], y[2]);
    const double longest = std::max({d01, d02, d12});

    AreaMoments m;
    // The longest side is the hypotenuse; the right angle lies opposite it.
    int rightAngle;
    if (longest == d01) {
        m.area = d12 * d02 / 2;
        rightAngle = 2;
    } else if (longest == d02) {
        m.area = d12 * d01 / 2;
        rightAngle = 1;
    } else {
        m.area = d02 * d01 / 2;
        rightAngle = 0;
    }
    const double sumX = x[0] + x[1] + x[2];
    const double sumY = y[0] + y[1] + y[2];
    const double dx = rectangleSide(x[0], x[1], x[2]);
    const double dy = rectangleSide(y[0], y[1], y[2]);
    m.firstX = m.area * sumY / 3;
    m.firstY = m.area * sumX / 3;
    m.secondXX = m.area * sumY * sumY / 9 + m.area * dy * dy / 36;
    m.secondYY = m.area * sumX * sumX / 9 + m.area * dx * dx / 36;

    // The weld's own product moment is negative when both legs leave the
    // right-angle corner into the same-sign quadrant.
    bool negative = false;
    switch (rightAngle) {
        case 2: negative = (y[1] - y[2]) * (x[0] - x[2]) > 0 || (x[1] - x[2]) * (y[0] - y[2]) > 0; break;
        case 1: negative = (y[2] - y[1]) * (x[0] - x[1]) > 0 || (y[0] - y[1]) * (x[2] - x[1]) > 0; break;
        default: negative = (y[2] - y[0]) * (x[1] - x[0]) > 0 || (y[1] - y[0]) * (x[2] - x[0]) > 0; break;
    }
    const double own = m.area * dx * dx / 72;
    m.productXY = m.area * sumX * sumY / 9 + (negative ? -own : own);
    return m;
}

}  // namespace

AreaMoments plateMoments(const Plate& plate) { return plateSums(plate); }

AreaMoments weldMoments(const FilletWeld& weld) { return weldSums(weld); }

int analyseSection(const SectionOutline& outline, ProfileRecord& record) {
    AreaMoments sum;
    std::array<double, maxPlates> plateAreas{};
    for (std::size_t i = 0; i < outline.plateCount; ++i) {
        const AreaMoments plate = plateSums(outline.plates[i]);
        plateAreas[i] = plate.area;
        add(sum, plate);
    }
    for (std::size_t i = 0; i < outline.weldCount; ++i) add(sum, weldSums(outline.welds[i]));
    const double area = sum.area;
    if (!(area > 0.0)) return statusNoArea;

    const double xg = sum.firstY / area;
    const double yg = sum.firstX / area;
    const double ix = sum.secondXX - area * yg * yg;
    const double iy = sum.secondYY - area * xg * xg;
    const double ixy = sum.productXY - area * xg * yg;

    const double alpha = iy != ix ? 0.5 * std::atan(2 * ixy / (iy - ix)) : 0.0;
    const double c = std::cos(alpha), s = std::sin(alpha), s2 = std::sin(2 * alpha);
    const double iu = ix * c * c + iy * s * s - ixy * s2;
    const double iv = iy * c * c + ix * s * s + ixy * s2;

    const double distanceU = largestDistance(outline, plateAreas, alpha, xg, yg);
    if (distanceU <= 0.0) return statusNoDistanceU;
    // Just short of a right angle, so that the tangent stays finite.
    const double distanceV = largestDistance(outline, plateAreas, alpha + 1.570796326794895, xg, yg);
    if (distanceV <= 0.0) return statusNoDistanceV;

    SectionProperties& out = record.properties;
    out.store(Property::A, area);
    out.store(Property::Xg, xg);
    out.store(Property::Yg, yg);
    out.store(Property::Ix, ix);
    out.store(Property::Iy, iy);
    out.store(Property::Ixy, ixy);
    out.store(Property::ix, std::sqrt(ix / area));
    out.store(Property::iy, std::sqrt(iy / area));
    out.store(Property::Iu, iu);
    out.store(Property::Iv, iv);
    out.store(Property::iu, std::sqrt(iu / area));
    out.store(Property::iv, std::sqrt(iv / area));
    out.store(Property::Wu, iu / distanceU);
    out.store(Property::Wv, iv / distanceV);
    out.store(Property::alpha, alpha);

    out.store(Property::Sl, static_cast<double>(out[Property::Sl]) * 0.001);
    out.store(Property::p, 0.077 * area);
    out.store(Property::Sp, static_cast<double>(out[Property::Sl]) / out[Property::p] * 1000);
    return statusOk;
}

}  // namespace lomi::section
