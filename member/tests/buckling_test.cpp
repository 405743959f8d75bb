#include "member/buckling.h"

#include <gtest/gtest.h>

namespace lomi::member {
namespace {

struct CurveCase {
    const char* name;
    double slenderness;
    BucklingCurve curve;
    double chi;  // by hand from (6.49), as printed in the published tables
};

class BucklingCurves : public testing::TestWithParam<CurveCase> {};

// λ̄ = 1, curve b: Φ = 0.5·(1 + 0.34·0.8 + 1) = 1.136, χ = 1/(1.136 + √0.2905) = 0.5970.
// λ̄ = 1, curve c: Φ = 1.196, χ = 1/(1.196 + √0.4304) = 0.5399.
// λ̄ = 0.5, curve d: Φ = 0.739, χ = 1/(0.739 + √0.2961) = 0.7793.
// λ̄ = 2, curve a: Φ = 0.5·(1 + 0.21·1.8 + 4) = 2.689, χ = 1/(2.689 + √3.2307) = 0.2229.
TEST_P(BucklingCurves, GiveTheReductionWorkedByHand) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(reductionFactor(c.slenderness, c.curve), c.chi, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(Member, BucklingCurves,
                         testing::Values(CurveCase{"StockyIsNotReduced", 0.2, BucklingCurve::D, 1},
                                         CurveCase{"CurveB", 1.0, BucklingCurve::B, 0.5970},
                                         CurveCase{"CurveC", 1.0, BucklingCurve::C, 0.5399},
                                         CurveCase{"CurveD", 0.5, BucklingCurve::D, 0.7793},
                                         CurveCase{"CurveASlender", 2.0, BucklingCurve::A, 0.2229}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nv = 1000, NT = 800, i0² = 10 000, v0² = 4000: the quadratic
// 6000·N² − 18·10⁶·N + 8·10⁹ = 0 has the root N = (3000 − √(3.667·10⁶))/2
// = 542.573, also (Nv/2β)·(1 + NT/Nv − √((1 − NT/Nv)² + 4·(v0/i0)²·NT/Nv)).
TEST(Member, FlexuralTorsionalBucklingIsTheSmallestRootOfTheCubic) {
    EXPECT_NEAR(flexuralTorsionalBucklingForce(5000, 1000, 800, 0, 63.245553, 10000), 542.573, 1e-3);
    EXPECT_NEAR(flexuralTorsionalPairForce(1000, 800, 63.245553, 10000), 542.573, 1e-3);
    // The shear centre along u couples bending about u alike.
    EXPECT_NEAR(flexuralTorsionalBucklingForce(1000, 5000, 800, 63.245553, 0, 10000), 542.573, 1e-3);
    // At the centroid nothing couples: the smallest of the three.
    EXPECT_NEAR(flexuralTorsionalBucklingForce(5000, 1000, 800, 0, 0, 10000), 800, 1e-9);
    // Ncr,T = (G·It + π²·E·Iw/L²)/i0².
    EXPECT_NEAR(torsionalBucklingForce(1e9, 1e15, 1000, 1e4), (1e9 + 9.8696044e9) / 1e4, 1);
}

TEST(Member, EquivalentMomentFactorsOfTableB3) {
    EXPECT_DOUBLE_EQ(equivalentMomentFactor({.shape = MomentShape::Uniform}), 1);
    EXPECT_DOUBLE_EQ(equivalentMomentFactor({.shape = MomentShape::Linear, .endMomentRatio = 0}), 0.6);
    EXPECT_DOUBLE_EQ(equivalentMomentFactor({.shape = MomentShape::Linear, .endMomentRatio = -1}), 0.4);
    EXPECT_DOUBLE_EQ(equivalentMomentFactor({.shape = MomentShape::UniformLoad}), 0.95);
    EXPECT_DOUBLE_EQ(equivalentMomentFactor({.shape = MomentShape::MidspanPointLoad}), 0.90);
}

// A class-1 I beam-column, by hand: NEd = 500 kN, NRk = 2000 kN, χy = 0.9,
// χz = 0.6, λ̄y = 0.5, λ̄z = 1.0, Cm = 1, My = 100 kN·m against
// χLT·My,Rk = 320 kN·m, Mz = 20 kN·m against 100 kN·m.
//   ny = 500/1800 = 0.27778, kyy = 1 + 0.3·ny = 1.08333 (≤ 1 + 0.8·ny);
//   nz = 500/1200 = 0.41667, kzz = 1 + 1.4·nz = 1.58333, kyz = 0.6·kzz = 0.95;
//   Table B.2: kzy = 1 − 0.1·1.0·nz/0.75 = 0.94444.
//   (6.61) 0.27778 + 1.08333·0.3125 + 0.95·0.2 = 0.80632;
//   (6.62) 0.41667 + 0.94444·0.3125 + 1.58333·0.2 = 1.02847.
TEST(Member, AnnexBInteractionOfAnIBeamColumnWorkedByHand) {
    const InteractionCase c{.torsionallySusceptible = true,
                            .axialForce = 500e3,
                            .flexuralResistanceY = 0.9 * 2000e3,
                            .flexuralResistanceZ = 0.6 * 2000e3,
                            .slendernessY = 0.5,
                            .slendernessZ = 1.0};
    const InteractionFactors k = interactionFactors(c);
    EXPECT_NEAR(k.kyy, 1.08333, 1e-5);
    EXPECT_NEAR(k.kzz, 1.58333, 1e-5);
    EXPECT_NEAR(k.kyz, 0.95, 1e-5);
    EXPECT_NEAR(k.kzy, 0.94444, 1e-5);
    const InteractionUtilisation u = interactionUtilisation(c, k, 100e6, 0.8 * 400e6, 20e6, 100e6);
    EXPECT_NEAR(u.aboutY, 0.80632, 1e-5);
    EXPECT_NEAR(u.aboutZ, 1.02847, 1e-5);

    // A box (Table B.1): kzy = 0.6·kyy and kzz = 1 + (λ̄z − 0.2)·nz.
    InteractionCase box = c;
    box.torsionallySusceptible = false;
    box.hollowSection = true;
    const InteractionFactors b = interactionFactors(box);
    EXPECT_NEAR(b.kzy, 0.65, 1e-5);
    EXPECT_NEAR(b.kzz, 1 + 0.8 * 0.41667, 1e-5);
    // Class 3: kyy = 1 + 0.6·λ̄y·ny, kzy = 1 − 0.05·λ̄z·nz/0.75 (Table B.2).
    InteractionCase elastic = c;
    elastic.elasticClass = true;
    const InteractionFactors e = interactionFactors(elastic);
    EXPECT_NEAR(e.kyy, 1 + 0.6 * 0.5 * 0.27778, 1e-5);
    EXPECT_NEAR(e.kzy, 1 - 0.05 * 0.41667 / 0.75, 1e-5);
    EXPECT_NEAR(e.kyz, e.kzz, 1e-12);
}

}  // namespace
}  // namespace lomi::member
