#include "classify/resistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/tests/test_support.h"

namespace lomi::classify {
namespace {

using D = section::Dimension;

using Profile = section::testing::ComputedSection;
using section::testing::computedSection;

constexpr float s355 = 355;

const Reduction& reductionOf(const EffectiveSection& e, std::size_t part) {
    const Reduction* r = e.ofPart(part);
    EXPECT_NE(r, nullptr) << "part " << part << " not reduced";
    static const Reduction none;
    return r ? *r : none;
}

float property(const Profile& p, section::Property property) { return p.record.properties[property]; }

// Flanges 2 x 300 x 15, web 1000 x 6, default weld (leg 4.2): the web is
// c = 991.6 wide, c/t = 165.27.
TEST(Resistance, PlateGirderWithSlenderWeb) {
    const Profile p = computedSection(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}});
    const Resistance r = resistance(p.type, p.dimensions, p.record, s355);
    ASSERT_TRUE(r.computed());

    // Bending about u: the web at psi = -1, k = 23.9, lambdaP = 1.4630,
    // rho = 0.6321; of its compressed half (495.8) beff = 313.40 stays,
    // be1 = 125.36 at the top edge (y = 1010.8) and be2 = 188.04 at the axis.
    const Reduction& web = reductionOf(r.Mu.effective, 0);
    EXPECT_EQ(web.psi, -1);
    EXPECT_EQ(web.kSigma, 23.9);
    EXPECT_NEAR(web.lambdaP, 1.4630, 5e-5);
    EXPECT_NEAR(web.rho, 0.6321, 5e-5);
    EXPECT_NEAR(web.lostTo, 1010.8 - 125.36, 0.01);
    EXPECT_NEAR(web.lostFrom, 1010.8 - 307.76, 0.01);
    EXPECT_EQ(reductionOf(r.Mu.effective, 1).rho, 1);  // the compressed flange, c/t = 9.52
    EXPECT_EQ(r.Mu.effective.ofPart(2), nullptr);      // the tension flange
    EXPECT_EQ(r.Mu.sectionClass, 4);
    EXPECT_EQ(r.Mu.basis, Basis::Weff);
    EXPECT_NEAR(r.Mu.Weff, 5.088e6, 0.0005e6);
    EXPECT_EQ(r.Mu.W, r.Mu.Weff);  // below Wel
    EXPECT_LT(r.Mu.W, property(p, section::Property::Wu));
    EXPECT_DOUBLE_EQ(r.Mu.McRd, r.Mu.W * 355);

    // Compression: the web at k = 4, rho = 0.2624; Aeff = 15035.28 - 0.7376 * 991.6 * 6.
    EXPECT_NEAR(reductionOf(r.N.effective, 0).rho, 0.2624, 5e-5);
    EXPECT_EQ(r.N.basis, Basis::Aeff);
    EXPECT_NEAR(r.N.A, 15035.28, 0.01);
    EXPECT_NEAR(r.N.Aeff, 10647, 0.5);
    EXPECT_EQ(r.N.eNx, 0);
    EXPECT_EQ(r.N.eNy, 0);
    EXPECT_DOUBLE_EQ(r.N.NcRd, r.N.Aeff * 355);

    // Bending about v: the flanges are class 3 (c/t 9.52 up to 14 epsilon).
    EXPECT_EQ(r.Mv.sectionClass, 3);
    EXPECT_EQ(r.Mv.W, property(p, section::Property::Wv));

    // Shear: Av = 1.2 * 1000 * 6; hw/tw = 166.7 is far above 72 epsilon / 1.2.
    EXPECT_DOUBLE_EQ(r.V.Av, 7200);
    EXPECT_EQ(r.V.eta, 1.2);
    EXPECT_DOUBLE_EQ(r.V.VplRd, 7200 * 355 / std::sqrt(3.0));
    EXPECT_NEAR(r.V.hwTwLimit, 72 * std::sqrt(235.0 / 355) / 1.2, 1e-5);
    EXPECT_TRUE(r.V.shearBucklingCheck);
}

// Box type 7, B = 400, F = 8, S = 12, webs 300 x 12, in compression: every
// compressed part is reduced, the bottom flange too although its class is 1.
TEST(Resistance, BoxReducesEveryCompressedPart) {
    const Profile p = computedSection(7, {{D::B, 400}, {D::F, 8}, {D::S, 12}, {D::H, 300}, {D::T, 12}});
    const Resistance r = resistance(p.type, p.dimensions, p.record, s355);
    ASSERT_TRUE(r.computed());
    EXPECT_EQ(classify(p.type, p.dimensions, p.record, s355).of(Action::N).parts[2], 1);
    EXPECT_EQ(r.N.sectionClass, 4);
    // Top flange c/t = 376 / 8 = 47: lambdaP = 1.0170, rho = 0.7706, the lost
    // strip in the middle between the webs (x = 200).
    const Reduction& top = reductionOf(r.N.effective, 1);
    EXPECT_NEAR(top.rho, 0.7706, 5e-5);
    EXPECT_NEAR((top.lostFrom + top.lostTo) / 2, 200, 1e-9);
    EXPECT_NEAR(top.lost(), (1 - top.rho) * 376, 1e-9);
    // Bottom flange c/t = 31.33: lambdaP = 0.678, just above 0.673.
    EXPECT_NEAR(reductionOf(r.N.effective, 2).rho, 0.9963, 5e-5);
    EXPECT_EQ(reductionOf(r.N.effective, 0).rho, 1);  // webs, c/t = 25
    // 690.1 mm^2 off the top flange (y = 316), 16.6 off the bottom one (y = 6).
    EXPECT_NEAR(r.N.eNy, -7.98, 0.005);
    EXPECT_EQ(r.N.eNx, 0);
    EXPECT_NEAR(r.N.Aeff, 15200 - 690.1 - 16.6, 0.5);
    // Shear through both webs.
    EXPECT_DOUBLE_EQ(r.V.Av, 1.2 * 300 * 24);
    EXPECT_FALSE(r.V.shearBucklingCheck);  // 25 <= 48.8
}

// T 200 x 20, web 200 x 8 (weld leg 5.6), in compression: the web is an
// outstand c = 194.4, c/t = 24.3, k = 0.43; it loses 87.4 mm at its tip.
TEST(Resistance, TWebLosesItsTip) {
    const Profile p = computedSection(2, {{D::B, 200}, {D::F, 20}, {D::H, 200}, {D::T, 8}});
    const Resistance r = resistance(p.type, p.dimensions, p.record, s355);
    ASSERT_TRUE(r.computed());
    const Reduction& web = reductionOf(r.N.effective, 0);
    EXPECT_NEAR(web.rho, 0.5504, 5e-5);
    EXPECT_EQ(web.lostFrom, 0);  // the foot of the web, its free edge
    EXPECT_NEAR(web.lostTo, 87.4, 0.05);
    EXPECT_EQ(reductionOf(r.N.effective, 1).rho, 1);
    EXPECT_GT(r.N.eNy, 0);  // towards the flange
    EXPECT_NEAR(r.N.Aeff, property(p, section::Property::A) - 8 * web.lost(), 1e-3);
    // Welded T: Av = T (H + F / 2).
    EXPECT_DOUBLE_EQ(r.V.Av, 8 * (200 + 10));
    EXPECT_FALSE(r.V.shearBucklingCheck);
}

// The moduli by class, and the effective modulus at its two bounds.
TEST(Resistance, ModulusByClass) {
    struct Case {
        const char* what;
        Profile profile;
        Action action;
        Class sectionClass;
        Basis basis;
        section::Property expected;
    };
    const Case cases[] = {
        {"class 1: Wplx", computedSection(2, {{D::B, 200}, {D::F, 20}, {D::H, 200}, {D::T, 8}}), Action::Mu, 1,
         Basis::Wpl, section::Property::Wplx},
        {"class 1: Wply", computedSection(7, {{D::B, 400}, {D::F, 8}, {D::S, 12}, {D::H, 300}, {D::T, 12}}), Action::Mv,
         1, Basis::Wpl, section::Property::Wply},
        {"class 3: Wu", computedSection(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 600}, {D::T, 6}}),
         Action::Mu, 3, Basis::Wel, section::Property::Wu},
        {"class 3: Wv", computedSection(2, {{D::B, 200}, {D::F, 10}, {D::H, 300}, {D::T, 6}}), Action::Mv, 3,
         Basis::Wel, section::Property::Wv},
        // Flanges of c/t = 14.1 epsilon are class 4, but in bending about v
        // their tips are the more compressed edges (psi = 0.08, k = 0.55):
        // lambdaP = 0.669 and nothing is lost.
        {"class 4, every rho 1: Wv",
         computedSection(4, {{D::B, 300}, {D::F, 12}, {D::C, 300}, {D::S, 12}, {D::H, 300}, {D::T, 10}}), Action::Mv, 4,
         Basis::Weff, section::Property::Wv},
        // A heavy top flange puts the tension fibre farthest; the compressed
        // web's lost strip moves the axis towards it, and Weff = 1.0087 Wel.
        {"class 4, capped: Wu",
         computedSection(4, {{D::B, 300}, {D::F, 15}, {D::C, 200}, {D::S, 20}, {D::H, 800}, {D::T, 4}}), Action::Mu, 4,
         Basis::Weff, section::Property::Wu},
    };
    for (const Case& c : cases) {
        const Resistance r = resistance(c.profile.type, c.profile.dimensions, c.profile.record, s355);
        const BendingResistance& m = c.action == Action::Mu ? r.Mu : r.Mv;
        EXPECT_EQ(m.sectionClass, c.sectionClass) << c.what;
        EXPECT_EQ(m.basis, c.basis) << c.what;
        EXPECT_EQ(m.W, property(c.profile, c.expected)) << c.what;
        EXPECT_DOUBLE_EQ(m.McRd, m.W * 355) << c.what;
    }
    const Resistance unchanged =
        resistance(cases[4].profile.type, cases[4].profile.dimensions, cases[4].profile.record, s355);
    EXPECT_FALSE(unchanged.Mv.effective.lostMaterial);
    EXPECT_EQ(unchanged.Mv.Weff, unchanged.Mv.W);
    const Resistance capped =
        resistance(cases[5].profile.type, cases[5].profile.dimensions, cases[5].profile.record, s355);
    EXPECT_TRUE(capped.Mu.effective.lostMaterial);
    EXPECT_GT(capped.Mu.Weff, capped.Mu.W * 1.008);
    EXPECT_LT(capped.Mu.Weff, capped.Mu.W * 1.0125);
}

// Values of class-4 sections that only the right effective widths give:
// where on a part the strip is lost, which parts lose one, and at what stress
// ratio.
TEST(Resistance, EffectiveValuesOfClassFourSections) {
    struct Case {
        const char* what;
        Profile profile;
        float fy;
        double (*value)(const Resistance&);
        double expected, tolerance;
    };
    const auto MvWeff = [](const Resistance& r) { return r.Mv.Weff; };
    const auto MuWeff = [](const Resistance& r) { return r.Mu.Weff; };
    const auto Aeff = [](const Resistance& r) { return r.N.Aeff; };
    const auto eNx = [](const Resistance& r) { return r.N.eNx; };
    const Profile slenderWebBox = computedSection(7, {{D::B, 300}, {D::F, 10}, {D::S, 10}, {D::H, 600}, {D::T, 6}});
    const Case cases[] = {
        // About v the flange's tips are its more compressed edges: it keeps
        // the material at the web and loses its tips.
        {"a T flange losing its tips, Mv", computedSection(2, {{D::B, 410}, {D::F, 5}, {D::H, 100}, {D::T, 10}}, 0),
         235, MvWeff, 78267.43, 0.01},
        // Webs of c/t = 10.5 (lambdaP 0.23 at k = 4) inside a class-4 box keep
        // their whole width; only the flanges lose strips.
        {"stocky webs in a class-4 box, N",
         computedSection(7, {{D::B, 400}, {D::F, 6}, {D::S, 12}, {D::H, 150}, {D::T, 12}}), 355, Aeff, 9921.19, 0.01},
        // Each web loses its strip from its own plate, so the effective
        // centroid stays on the axis of symmetry and the area positive.
        {"a box whose webs lose material, N: Aeff", slenderWebBox, 235, Aeff, 9578.56, 0.01},
        {"a box whose webs lose material, N: eN_x", slenderWebBox, 235, eNx, 0, 1e-9},
        // The flange of a T bent about u with the neutral axis inside it is
        // not reduced across: the web alone loses material.
        {"a flange the neutral axis cuts, Mu",
         computedSection(2, {{D::B, 600}, {D::F, 20}, {D::H, 100}, {D::T, 10}}, 0), 235, MuWeff, 43236.0, 0.01},
        // A heavy bottom flange puts the neutral axis below the web's middle:
        // the web is bent at psi = -0.473, k = 7.81 + 6.29 * 0.473 + 9.78 *
        // 0.473^2 = 12.98, rho = 0.395.
        {"an I web between psi -1 and 0, Mu",
         computedSection(4, {{D::B, 200}, {D::F, 10}, {D::C, 400}, {D::S, 20}, {D::H, 1200}, {D::T, 6}}), 355, MuWeff,
         3366160.73, 0.01},
    };
    for (const Case& c : cases) {
        const Resistance r = resistance(c.profile.type, c.profile.dimensions, c.profile.record, c.fy);
        ASSERT_TRUE(r.computed()) << c.what;
        EXPECT_NEAR(c.value(r), c.expected, c.tolerance) << c.what;
    }
    const Profile& heavyBottom = cases[5].profile;
    const Resistance heavyBottomResistance =
        resistance(heavyBottom.type, heavyBottom.dimensions, heavyBottom.record, s355);
    const Reduction& web = reductionOf(heavyBottomResistance.Mu.effective, 0);
    EXPECT_NEAR(web.psi, -0.4734, 5e-5);
    EXPECT_NEAR(web.kSigma, 12.98, 5e-3);
}

TEST(Resistance, BucklingFactorsOfTheTables) {
    struct Case {
        double psi, internal, freeEdge, supportedEdge;
    };
    const Case cases[] = {
        {1, 4.0, 0.43, 0.43},
        {0, 7.81, 0.57, 1.70},
        {-1, 23.9, 0.85, 23.8},
        {-2, 5.98 * 9, 0.57 + 0.42 + 0.28, 5.98 * 9},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(internalBucklingFactor(c.psi), c.internal) << c.psi;
        EXPECT_DOUBLE_EQ(outstandBucklingFactor(c.psi, true), c.freeEdge) << c.psi;
        EXPECT_DOUBLE_EQ(outstandBucklingFactor(c.psi, false), c.supportedEdge) << c.psi;
    }
    EXPECT_NEAR(internalBucklingFactor(0.5), 8.2 / 1.55, 1e-12);
    EXPECT_NEAR(outstandBucklingFactor(0.5, false), 0.578 / 0.84, 1e-12);
}

// rho = 1 up to lambdaP = 0.5 + sqrt(0.085 - 0.055 psi) (internal; 0.673 at
// psi = 1) and 0.748 (outstands), and falls below 1 after them.
TEST(Resistance, FullWidthUpToTheLimitSlenderness) {
    const double internalLimit = 0.5 + std::sqrt(0.03);
    EXPECT_NEAR(internalLimit, 0.673, 5e-4);
    EXPECT_EQ(internalReductionFactor(internalLimit, 1), 1);
    EXPECT_LT(internalReductionFactor(internalLimit + 0.01, 1), 1);
    EXPECT_EQ(internalReductionFactor(0.5 + std::sqrt(0.14), -1), 1);
    EXPECT_NEAR(internalReductionFactor(1.0, -1), 1 - 0.11, 1e-12);
    EXPECT_EQ(outstandReductionFactor(0.748), 1);
    EXPECT_LT(outstandReductionFactor(0.76), 1);
    EXPECT_NEAR(outstandReductionFactor(1.0), 0.812, 1e-12);
}

// A channel flange's c reaches into the web (c = B - s); its lost strip
// stops at the weld's toe. Flanges 100 x 2 on a web 40 thick: rho = 0.29
// would reach x = 1.4 + 0.29 * 98.6 = 30 < T + s = 41.4.
TEST(Resistance, ChannelKeepsItsWebAndWeld) {
    const Profile p = computedSection(5, {{D::B, 100}, {D::F, 2}, {D::H, 200}, {D::T, 40}});
    const Resistance r = resistance(p.type, p.dimensions, p.record, s355);
    ASSERT_TRUE(r.computed());
    for (const EffectiveSection* e : {&r.N.effective, &r.Mu.effective})
        for (std::size_t part : {1, 2})
            if (const Reduction* flange = e->ofPart(part); flange && flange->lost() > 0) {
                EXPECT_LT(flange->rho, 0.3);
                EXPECT_NEAR(flange->lostFrom, 41.4, 1e-5);
                EXPECT_EQ(flange->lostTo, 100);
            }
    EXPECT_NEAR(r.N.Aeff, property(p, section::Property::A) - 2 * 2 * 58.6, 0.01);
}

TEST(Resistance, AngleInCompressionOnly) {
    const Profile p = computedSection(1, {{D::B, 150}, {D::F, 8}, {D::H, 150}, {D::T, 8}});
    const Resistance r = resistance(p.type, p.dimensions, p.record, s355);
    ASSERT_TRUE(r.computed());
    EXPECT_EQ(r.N.sectionClass, 4);
    // Both legs lose their tips: the web at its foot, the flange at x = 150.
    EXPECT_EQ(reductionOf(r.N.effective, 0).lostFrom, 0);
    EXPECT_EQ(reductionOf(r.N.effective, 1).lostTo, 150);
    EXPECT_LT(r.N.eNx, 0);
    EXPECT_GT(r.N.eNy, 0);
    EXPECT_FALSE(r.Mu.computed);
    EXPECT_FALSE(r.Mv.computed);
    EXPECT_FALSE(r.V.computed);
}

TEST(Resistance, PartialFactorAndYieldStrength) {
    const Profile p = computedSection(7, {{D::B, 400}, {D::F, 8}, {D::S, 12}, {D::H, 300}, {D::T, 12}});
    const Resistance unit = resistance(p.type, p.dimensions, p.record, s355);
    const Resistance factored = resistance(p.type, p.dimensions, p.record, s355, 1.1);
    EXPECT_DOUBLE_EQ(factored.N.NcRd * 1.1, unit.N.NcRd);
    EXPECT_DOUBLE_EQ(factored.Mu.McRd * 1.1, unit.Mu.McRd);
    EXPECT_DOUBLE_EQ(factored.V.VplRd * 1.1, unit.V.VplRd);
    // Up to 460 N/mm^2 eta is 1.2, above it 1.0, in the shear area and in
    // the web limit.
    EXPECT_EQ(resistance(p.type, p.dimensions, p.record, 460).V.eta, 1.2);
    const Resistance high = resistance(p.type, p.dimensions, p.record, 500);
    EXPECT_EQ(high.V.eta, 1.0);
    EXPECT_DOUBLE_EQ(high.V.Av, 300 * 24);
    EXPECT_NEAR(high.V.hwTwLimit, 72 * std::sqrt(235.0 / 500), 1e-6);
}

TEST(Resistance, RefusedAsTheClassification) {
    const Profile p = computedSection(3, {{D::B, 150}, {D::F, 15}, {D::H, 100}, {D::T, 10}, {D::W, 70}});
    const Resistance r = resistance(p.type, p.dimensions, p.record, s355);
    EXPECT_EQ(r.refusal, messageTypeThree);
    EXPECT_EQ(r.N.NcRd, 0);
    EXPECT_FALSE(r.Mu.computed);
}

}  // namespace
}  // namespace lomi::classify
