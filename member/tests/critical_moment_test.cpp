#include "member/critical_moment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lomi::member {
namespace {

constexpr double E = 210000, G = 81000;  // N/mm²
constexpr double pi = std::numbers::pi;

// The welded I of a 1000 × 6 web between flanges 300 × 15: thin-walled
// constants by hand. Iv = 2·15·300³/12 + 970·6³/12, It = (2·300·15³ + 970·6³)/3,
// Iw = Iv,flange·hs²/2 with hs = 985.
BucklingSection girder(double wagnerHeight = 0, double loadHeight = 0) {
    const double flangeIv = 15.0 * 300 * 300 * 300 / 12;
    return {.lateralBendingStiffness = E * (2 * flangeIv + 970.0 * 6 * 6 * 6 / 12),
            .torsionalStiffness = G * (2 * 300.0 * 15 * 15 * 15 + 970.0 * 6 * 6 * 6) / 3,
            .warpingStiffness = E * flangeIv * 985 * 985 / 2,
            .wagnerHeight = wagnerHeight,
            .loadHeight = loadHeight};
}

CriticalMoments analyse(const Span& span, const BucklingSection& section) {
    CriticalMomentAnalysis analysis(span);
    return analysis.criticalMoments(section);
}

struct UniformCase {
    const char* name;
    double length;
    EndFixity fixity;  // of lateral bending and warping alike
    double wagnerHeight;
};

class UniformMoment : public testing::TestWithParam<UniformCase> {};

// Under uniform moment the exact Mcr has a closed form, also mono-symmetric
// (the sign of the moment against zj) and with both ends fixed (the
// buckled shape 1 − cos 2πx/L is exact there).
TEST_P(UniformMoment, MatchesTheClosedFormForEitherSign) {
    const UniformCase& c = GetParam();
    const double k = c.fixity == EndFixity::Fixed ? 0.5 : 1;
    const Span span{.length = c.length, .lateralBending = c.fixity, .warping = c.fixity, .loading = {}};
    const CriticalMoments mcr = analyse(span, girder(c.wagnerHeight));
    const double positive = uniformMomentCriticalMoment(girder(c.wagnerHeight), c.length, k, k);
    const double negative = uniformMomentCriticalMoment(girder(-c.wagnerHeight), c.length, k, k);
    EXPECT_NEAR(mcr.positive / positive, 1, 1e-3);
    EXPECT_NEAR(mcr.negative / negative, 1, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(CriticalMoment, UniformMoment,
                         testing::Values(UniformCase{"Short", 2000, EndFixity::Free, 0},
                                         UniformCase{"Medium", 6000, EndFixity::Free, 0},
                                         UniformCase{"Long", 20000, EndFixity::Free, 0},
                                         UniformCase{"VeryLong", 60000, EndFixity::Free, 0},
                                         UniformCase{"BothEndsFixed", 6000, EndFixity::Fixed, 0},
                                         UniformCase{"MonoSymmetric", 6000, EndFixity::Free, 150},
                                         UniformCase{"MonoSymmetricLong", 20000, EndFixity::Free, -300}),
                         [](const auto& info) { return std::string(info.param.name); });

// C1 = Mcr / Mcr,uniform of a beam 8 m long, without warping stiffness
// (κ → 0) or with the girder's own (κ = π/L·√(E·Iw/(G·It)) ≈ 3).
double c1(MomentShape shape, double loadHeight = 0, bool warps = true) {
    BucklingSection section = girder(0, loadHeight);
    if (!warps) section.warpingStiffness = 0;
    const double length = 8000;
    const double uniform = uniformMomentCriticalMoment(section, length, 1, 1);
    return analyse({.length = length, .loading = {.shape = shape}}, section).positive / uniform;
}

// C2 from the critical moment with the loads at zg above the shear centre:
// Mcr = C1·Pv·(√(B² + (C2·zg)²) − C2·zg), B² = Iw/Iv + G·It/Pv.
double c2(MomentShape shape, double loadHeight) {
    const BucklingSection section = girder();
    const double length = 8000;
    const double pv = pi * pi * section.lateralBendingStiffness / (length * length);
    const double b2 = section.warpingStiffness / section.lateralBendingStiffness + section.torsionalStiffness / pv;
    const double m = c1(shape, loadHeight) * std::sqrt(b2) / c1(shape);  // Mcr / (C1·Pv)
    return (b2 - m * m) / (2 * m) / loadHeight;
}

// The published C1 at κ → 0 (3.54/π and 4.24/π) and C2 of the transverse
// loads; the point load's C2 is no constant of the exact solution (0.61 at
// κ → 0 for loads near the shear centre), so only near the table's.
TEST(CriticalMoment, TransverseLoadsGiveThePublishedC1AndC2) {
    EXPECT_NEAR(c1(MomentShape::UniformLoad, 0, false), 1.127, 0.005 * 1.127);
    EXPECT_NEAR(c1(MomentShape::MidspanPointLoad, 0, false), 1.348, 0.005 * 1.348);
    for (const double zg : {100.0, 500.0}) {
        EXPECT_NEAR(c2(MomentShape::UniformLoad, zg), 0.4565, 0.005) << zg;
        EXPECT_NEAR(c2(MomentShape::MidspanPointLoad, zg), 0.553, 0.04) << zg;
    }
}

TEST(CriticalMoment, LoadsAboveTheShearCentreLowerItAndBelowRaiseIt) {
    const Span span{.length = 8000, .loading = {.shape = MomentShape::UniformLoad}};
    const double centre = analyse(span, girder()).positive;
    EXPECT_LT(analyse(span, girder(0, 500)).positive, centre);
    EXPECT_GT(analyse(span, girder(0, -500)).positive, centre);
    // Reversed loads at the top act away from the shear centre's side they
    // lean to: the negative diagram of a top load is the positive of a bottom one.
    EXPECT_NEAR(analyse(span, girder(0, 500)).negative / analyse(span, girder(0, -500)).positive, 1, 1e-9);
}

// A linear diagram with both signs: a mono-symmetric beam buckles at a
// different peak for each sign, and the doubly symmetric one at ψ = −1 alike.
TEST(CriticalMoment, ADiagramOfBothSignsIsAnalysedForEach) {
    const Span span{.length = 6000, .loading = {.shape = MomentShape::Linear, .endMomentRatio = -1}};
    const CriticalMoments symmetric = analyse(span, girder());
    EXPECT_NEAR(symmetric.positive / symmetric.negative, 1, 1e-6);
    // ψ = −1 with κ of this beam: C1 between 2.3 and 2.75.
    const double uniform = uniformMomentCriticalMoment(girder(), 6000, 1, 1);
    EXPECT_GT(symmetric.positive / uniform, 2.3);
    EXPECT_LT(symmetric.positive / uniform, 2.75);
    const Span half{.length = 6000, .loading = {.shape = MomentShape::Linear, .endMomentRatio = -0.5}};
    const CriticalMoments mono = analyse(half, girder(200));
    EXPECT_GT(mono.positive, mono.negative);
}

// The default number of elements has converged to 0.1 % for every diagram.
TEST(CriticalMoment, TheDefaultMeshHasConverged) {
    for (const SpanLoading loading :
         {SpanLoading{.shape = MomentShape::UniformLoad}, SpanLoading{.shape = MomentShape::MidspanPointLoad},
          SpanLoading{.shape = MomentShape::Linear, .endMomentRatio = -1},
          SpanLoading{.shape = MomentShape::Linear, .endMomentRatio = 0}}) {
        for (const double length : {1500.0, 6000.0, 30000.0}) {
            Span coarse{.length = length, .lateralBending = EndFixity::Fixed, .loading = loading};
            Span fine = coarse;
            fine.elements = 8 * coarse.elements;
            const BucklingSection section = girder(120, 500);
            const CriticalMoments a = analyse(coarse, section), b = analyse(fine, section);
            EXPECT_NEAR(a.positive / b.positive, 1, 1e-3) << length;
            EXPECT_NEAR(a.negative / b.negative, 1, 1e-3) << length;
        }
    }
}

}  // namespace
}  // namespace lomi::member
