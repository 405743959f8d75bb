#include "member/critical_moment.h"

#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace lomi::member {
namespace {

// Degrees of freedom of a node: lateral displacement, its slope, twist and
// its rate (the warping).
constexpr int dofsPerNode = 4;
enum Dof { Lateral = 0, LateralSlope = 1, Twist = 2, TwistRate = 3 };

// Cubic Hermite shape functions on an element of length h at ξ in [0, 1]:
// values, first and second derivatives with respect to x.
struct Hermite {
    std::array<double, 4> value, slope, curvature;
};

Hermite hermite(double xi, double h) {
    const double xi2 = xi * xi, xi3 = xi2 * xi;
    return {
        .value = {1 - 3 * xi2 + 2 * xi3, h * (xi - 2 * xi2 + xi3), 3 * xi2 - 2 * xi3, h * (-xi2 + xi3)},
        .slope = {(-6 * xi + 6 * xi2) / h, 1 - 4 * xi + 3 * xi2, (6 * xi - 6 * xi2) / h, -2 * xi + 3 * xi2},
        .curvature = {(-6 + 12 * xi) / (h * h), (-4 + 6 * xi) / h, (6 - 12 * xi) / (h * h), (-2 + 6 * xi) / h},
    };
}

// Four Gauss points integrate the products of the element (degree 6 at
// most: a quadratic moment times two Hermite derivatives) exactly.
constexpr std::array<double, 4> gaussPoints = {0.0694318442029737, 0.3300094782075719, 0.6699905217924281,
                                               0.9305681557970263};
constexpr std::array<double, 4> gaussWeights = {0.1739274225687269, 0.3260725774312731, 0.3260725774312731,
                                                0.1739274225687269};

// The moment diagram of peak |M| = 1 N·mm and the transverse loads that make
// it (towards −v for a positive moment).
struct Diagram {
    MomentShape shape;
    double psi;
    double length;

    double moment(double x) const {
        const double s = x / length;
        switch (shape) {
            case MomentShape::Uniform: return 1;
            case MomentShape::Linear: return 1 + (psi - 1) * s;
            case MomentShape::UniformLoad: return 4 * s * (1 - s);                      // qL²/8 at mid-span
            case MomentShape::MidspanPointLoad: return s <= 0.5 ? 2 * s : 2 * (1 - s);  // PL/4
        }
        return 0;
    }
    double distributedLoad() const { return shape == MomentShape::UniformLoad ? 8 / (length * length) : 0; }
    double pointLoad() const { return shape == MomentShape::MidspanPointLoad ? 4 / length : 0; }
};

using Triplets = std::vector<Eigen::Triplet<double>>;

}  // namespace

double uniformMomentCriticalMoment(const BucklingSection& section, double length, double lateralFactor,
                                   double warpingFactor) {
    const double kL = lateralFactor * length;
    const double pv = std::numbers::pi * std::numbers::pi * section.lateralBendingStiffness / (kL * kL);
    const double ratio = lateralFactor / warpingFactor;
    const double zj = section.wagnerHeight;
    return pv * (zj + std::sqrt(zj * zj + ratio * ratio * section.warpingStiffness / section.lateralBendingStiffness +
                                section.torsionalStiffness / pv));
}

CriticalMomentAnalysis::CriticalMomentAnalysis(const Span& span) : span_(span) {
    assert(span.elements >= 2 && span.elements % 2 == 0 && span.length > 0);
    const int nodes = span.elements + 1;
    const double h = span.length / span.elements;
    const Diagram diagram{.shape = span.loading.shape, .psi = span.loading.endMomentRatio, .length = span.length};

    // The end conditions: v = phi = 0 at both ends (simple support, fork),
    // v' = 0 with the lateral bending fixed, phi' = 0 with the warping fixed.
    std::vector<int> index(static_cast<std::size_t>(nodes * dofsPerNode), -1);
    int free = 0;
    for (int node = 0; node < nodes; ++node) {
        const bool end = node == 0 || node == nodes - 1;
        for (int dof = 0; dof < dofsPerNode; ++dof) {
            const bool held = end && (dof == Lateral || dof == Twist ||
                                      (dof == LateralSlope && span.lateralBending == EndFixity::Fixed) ||
                                      (dof == TwistRate && span.warping == EndFixity::Fixed));
            if (!held) index[static_cast<std::size_t>(node * dofsPerNode + dof)] = free++;
        }
    }

    // Every element adds to the pattern of every term (explicit zeros where
    // the term has none), so that all six matrices share one pattern.
    std::array<Triplets, 6> terms;
    auto add = [&](int element, int localDofA, int nodeShapeA, int localDofB, int nodeShapeB,
                   std::array<double, 6> values) {
        // nodeShape 0..3: shape function k of the element belongs to node
        // element + k / 2, with its value (even k) or slope (odd k) dof.
        const int nodeA = element + nodeShapeA / 2, nodeB = element + nodeShapeB / 2;
        const int dofA = localDofA + nodeShapeA % 2, dofB = localDofB + nodeShapeB % 2;
        const int a = index[static_cast<std::size_t>(nodeA * dofsPerNode + dofA)];
        const int b = index[static_cast<std::size_t>(nodeB * dofsPerNode + dofB)];
        if (a < 0 || b < 0) return;
        for (std::size_t t = 0; t < terms.size(); ++t) terms[t].emplace_back(a, b, values[t]);
    };

    const double pointLoadAt = span.length / 2;
    for (int element = 0; element < span.elements; ++element) {
        const double x0 = element * h;
        // Element matrices of the lateral (v) and twist (phi) fields, by
        // quadrature: [term][i][j] over the element's four shape functions.
        std::array<std::array<double, 4>, 4> vv{}, tt{}, ww{}, vt{}, jj{}, gg{};
        for (std::size_t g = 0; g < gaussPoints.size(); ++g) {
            const double xi = gaussPoints[g], weight = gaussWeights[g] * h;
            const Hermite n = hermite(xi, h);
            const double m = diagram.moment(x0 + xi * h);
            const double q = diagram.distributedLoad();
            for (std::size_t i = 0; i < 4; ++i)
                for (std::size_t j = 0; j < 4; ++j) {
                    vv[i][j] += weight * n.curvature[i] * n.curvature[j];
                    tt[i][j] += weight * n.slope[i] * n.slope[j];
                    ww[i][j] += weight * n.curvature[i] * n.curvature[j];
                    vt[i][j] += weight * m * n.curvature[i] * n.value[j];  // ∫ M0·v''·phi
                    jj[i][j] += weight * 2 * m * n.slope[i] * n.slope[j];  // Hessian of ∫ zj·M0·phi'²
                    gg[i][j] -= weight * q * n.value[i] * n.value[j];      // of −1/2 ∫ q0·zg·phi²
                }
        }
        // The point load acts at the mid-span node: the first shape function
        // of the element starting there is 1 at that node.
        if (diagram.pointLoad() != 0 && std::abs(x0 - pointLoadAt) < 1e-9 * span.length)
            gg[0][0] -= diagram.pointLoad();

        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
                // Lateral-lateral: E·Iv.
                add(element, Lateral, i, Lateral, j, {vv[si][sj], 0, 0, 0, 0, 0});
                // Twist-twist: G·It, E·Iw, the Wagner term and the load height.
                add(element, Twist, i, Twist, j, {0, tt[si][sj], ww[si][sj], 0, jj[si][sj], gg[si][sj]});
                // The coupling, both off-diagonal blocks.
                add(element, Lateral, i, Twist, j, {0, 0, 0, vt[si][sj], 0, 0});
                add(element, Twist, j, Lateral, i, {0, 0, 0, vt[si][sj], 0, 0});
            }
    }

    std::array<Matrix*, 6> matrices = {&lateral_, &torsion_, &warping_, &coupling_, &wagner_, &loadHeight_};
    for (std::size_t t = 0; t < terms.size(); ++t) {
        matrices[t]->resize(free, free);
        matrices[t]->setFromTriplets(terms[t].begin(), terms[t].end());
        matrices[t]->makeCompressed();
    }
    combined_ = lateral_;
    factorisation_.analyzePattern(combined_);
}

int CriticalMomentAnalysis::negativePivots(const BucklingSection& section, double lambda, double& logDeterminant,
                                           int& sign) {
    const auto n = static_cast<Eigen::Index>(combined_.nonZeros());
    Eigen::Map<Eigen::VectorXd> k(combined_.valuePtr(), n);
    auto values = [n](const Matrix& m) { return Eigen::Map<const Eigen::VectorXd>(m.valuePtr(), n); };
    k = section.lateralBendingStiffness * values(lateral_) + section.torsionalStiffness * values(torsion_) +
        section.warpingStiffness * values(warping_) +
        lambda *
            (values(coupling_) + section.wagnerHeight * values(wagner_) + section.loadHeight * values(loadHeight_));
    factorisation_.factorize(combined_);
    int negatives = 0;
    sign = 1;
    logDeterminant = 0;
    const Eigen::VectorXd& d = factorisation_.vectorD();
    for (Eigen::Index i = 0; i < d.size(); ++i) {
        if (d[i] < 0) {
            ++negatives;
            sign = -sign;
        }
        logDeterminant += std::log(std::abs(d[i]));
    }
    return negatives;
}

// The smallest λ > 0 at which Ke + direction·λ·Kg is singular, started from
// an estimate of its size.
double CriticalMomentAnalysis::criticalFactor(const BucklingSection& section, double direction, double estimate) {
    struct Point {
        double lambda = 0;
        int below = 0;  // eigenvalues between 0 and lambda
        double logDeterminant = 0;
        int sign = 1;
    };
    auto at = [&](double lambda) {
        Point p{.lambda = lambda};
        p.below = negativePivots(section, direction * lambda, p.logDeterminant, p.sign);
        return p;
    };

    // A bracket [low, high] with no eigenvalue below low and exactly one
    // below high. A pencil with no eigenvalue on this side (a beam that
    // cannot buckle under this sign) leaves the search at an infinite bound.
    Point low = at(estimate), high = low;
    while (low.below > 0) {
        high = low;
        low = at(low.lambda / 2);
    }
    constexpr double unbounded = 1e12;
    while (high.below == 0) {
        low = high;
        high = at(high.lambda * 2);
        if (high.lambda > unbounded * estimate) return std::numeric_limits<double>::infinity();
    }
    while (high.below > 1) {
        const Point middle = at((low.lambda + high.lambda) / 2);
        (middle.below == 0 ? low : high) = middle;
    }
    // The determinant changes sign once across the bracket: regula falsi
    // (Illinois) on det(λ)/|det(low)|.
    auto relative = [&](const Point& p) {
        return (p.sign == low.sign ? 1.0 : -1.0) * std::exp(p.logDeterminant - low.logDeterminant);
    };
    double a = low.lambda, b = high.lambda, fa = 1, fb = relative(high);
    int side = 0;
    for (int step = 0; step < 100 && b - a > tolerance * b; ++step) {
        const double next = (a * fb - b * fa) / (fb - fa);
        const double fNext = relative(at(next));
        if ((fNext > 0) == (fa > 0)) {
            a = next;
            fa = fNext;
            if (side == -1) fb /= 2;
            side = -1;
        } else {
            b = next;
            fb = fNext;
            if (side == 1) fa /= 2;
            side = 1;
        }
    }
    return (a + b) / 2;
}

double CriticalMomentAnalysis::estimate(const BucklingSection& section) const {
    const double kLT = span_.lateralBending == EndFixity::Fixed ? 0.5 : 1;
    const double kW = span_.warping == EndFixity::Fixed ? 0.5 : 1;
    BucklingSection symmetric = section;
    symmetric.wagnerHeight = 0;
    return uniformMomentCriticalMoment(symmetric, span_.length, kLT, kW);
}

double CriticalMomentAnalysis::criticalMoment(const BucklingSection& section, int sign) {
    return criticalFactor(section, sign > 0 ? 1 : -1, estimate(section));
}

CriticalMoments CriticalMomentAnalysis::criticalMoments(const BucklingSection& section) {
    return {.positive = criticalMoment(section, +1), .negative = criticalMoment(section, -1)};
}

}  // namespace lomi::member
