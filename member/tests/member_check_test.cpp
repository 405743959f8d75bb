#include "member/member_check.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/tests/test_support.h"

namespace lomi::member {
namespace {

using D = section::Dimension;

struct Member {
    section::ProfileType type = 0;
    section::DimensionSet dimensions;
    section::ProfileRecord record;
    classify::DesignCheck check;
    MemberCheck member;
};

// A profile in S355 under the actions, its section check and member check.
Member analyse(section::ProfileType type, std::initializer_list<std::pair<D, double>> values,
               const classify::Actions& actions, const MemberInput& input, double throat = 0) {
    const section::testing::ComputedSection profile = section::testing::computedSection(type, values, throat);
    Member m{.type = type, .dimensions = profile.dimensions, .record = profile.record, .check = {}, .member = {}};
    const classify::SteelChoice steel = classify::steelOfGrade(classify::Grade::S355, m.dimensions);
    EXPECT_TRUE(steel.chosen);
    m.check = classify::designCheck(type, m.dimensions, m.record, steel.steel, actions);
    EXPECT_TRUE(m.check.checked()) << m.check.refusalReason();
    CriticalMomentAnalysis analysis(input.criticalMomentSpan());
    m.member = memberCheck(type, m.dimensions, m.record, section::memberConstants(m.dimensions, m.record), m.check,
                           input, analysis);
    return m;
}

// The welded I column: flanges 300 × 20, web 400 × 16, no welds, S355,
// 6 m long. By hand: A = 18 400 mm², Iu = 300·440³/12 − 284·400³/12 =
// 614.933e6 mm⁴, Iv = 2·20·300³/12 + 400·16³/12 = 90.1365e6 mm⁴.
//   about u, curve b: Ncr = π²·E·Iu/6000² = 35.403 MN, λ̄ = √(18400·355/Ncr)
//   = 0.42954, Φ = 0.63127, χ = 0.91418, Nb,Rd = 5 971.4 kN;
//   about v, curve c: Ncr = 5.1894 MN, λ̄ = 1.12193, Φ = 1.35523, χ = 0.47271,
//   Nb,Rd = 3 087.7 kN.
// Torsional: It = (2·300·20³ + 400·16³)/3, Iw ≈ 45e6·420²/2, i0² = 38 319 mm²:
// Ncr,T = 10.51 MN, above Ncr about v.
const std::initializer_list<std::pair<D, double>> column = {{D::B, 300}, {D::F, 20},  {D::C, 300},
                                                            {D::S, 20},  {D::H, 400}, {D::T, 16}};

TEST(MemberCheck, FlexuralBucklingOfAWeldedIColumnWorkedByHand) {
    const Member m = analyse(4, column, {.NEd = 3e6}, {.length = 6000, .loading = {}});
    ASSERT_TRUE(m.member.checked());
    EXPECT_NEAR(m.member.aboutU.Ncr, 35.403e6, 0.001 * 35.403e6);
    EXPECT_NEAR(m.member.aboutU.chi, 0.91418, 1e-4);
    EXPECT_NEAR(m.member.aboutU.resistance, 5971.4e3, 1e3);
    EXPECT_EQ(m.member.aboutV.curve, BucklingCurve::C);
    EXPECT_NEAR(m.member.aboutV.chi, 0.47271, 1e-4);
    EXPECT_NEAR(m.check.row("Nb_v")->resistance, 3087.7e3, 1e3);
    EXPECT_NEAR(m.check.row("Nb_v")->utilisation, 3e6 / 3087.7e3, 1e-3);
    EXPECT_FALSE(m.member.torsional.flexuralTorsional);
    EXPECT_NEAR(m.member.torsional.NcrT, 10.507e6, 0.003 * 10.507e6);
    EXPECT_TRUE(m.check.row("Nb_v")->passes());
}

// A box column 300 × 330 of 15 mm plates (type 7), 8 m, curve b: A = 18 000 mm²,
// Iv = 2·15·300³/12 + 2·(300·15³/12 + 300·15·142.5²) = 250.425e6 mm⁴:
// Ncr = 8.1099 MN, λ̄ = 0.88765, Φ = 1.01086, χ = 0.66911, Nb,Rd = 4 275.6 kN;
// Iu = 300·330³/12 − 270·300³/12 = 290.925e6: χ = 0.70981, 4 535.7 kN.
TEST(MemberCheck, FlexuralBucklingOfABoxColumnWorkedByHand) {
    const Member m = analyse(7, {{D::B, 300}, {D::F, 15}, {D::S, 15}, {D::H, 300}, {D::T, 15}}, {.NEd = 2e6},
                             {.length = 8000, .loading = {}}, 5);
    ASSERT_TRUE(m.member.checked());
    EXPECT_EQ(m.member.aboutV.curve, BucklingCurve::B);
    EXPECT_NEAR(m.member.aboutV.chi, 0.66911, 1e-4);
    EXPECT_NEAR(m.member.aboutV.resistance, 4275.6e3, 1e3);
    EXPECT_NEAR(m.member.aboutU.chi, 0.70981, 1e-4);
    EXPECT_FALSE(m.member.torsional.checked);
    EXPECT_EQ(m.check.row("Nb_T"), nullptr);
}

// The same I as a beam-column: NEd = 1000 kN, MuEd = 300 kN·m uniform, class 1.
//   Mcr = Pv·√(Iw/Iv + G·It/Pv) = 5.1894e6·√(44 086 + 33 498) = 1 445.5 kN·m;
//   Wpl = 2·300·20·210 + 16·400²/4 = 3.16e6 mm³, λ̄LT = 0.88096, h/b = 1.47:
//   curve c, χLT = 0.61158, Mb,Rd = 686.07 kN·m.
//   ny = 1000/5971.4 = 0.16747, kyy = 1 + 0.22954·ny = 1.03844;
//   nz = 1000/3087.7 = 0.32386, kzy = max(1 − 0.1·1.12193·nz/0.75,
//   1 − 0.1·nz/0.75) = 0.95682 (Table B.2).
//   (6.61) 0.16747 + 1.03844·300/686.07 = 0.62155;
//   (6.62) 0.32386 + 0.95682·300/686.07 = 0.74226.
TEST(MemberCheck, AnnexBBeamColumnWorkedByHand) {
    const Member m = analyse(4, column, {.NEd = 1e6, .MuEd = 3e8}, {.length = 6000, .loading = {}});
    ASSERT_TRUE(m.member.checked());
    const LateralTorsionalBuckling& lt = m.member.lateralTorsional;
    ASSERT_TRUE(lt.checked);
    EXPECT_NEAR(lt.Mcr, 1445.5e6, 0.002 * 1445.5e6);
    EXPECT_EQ(lt.curve, BucklingCurve::C);
    EXPECT_NEAR(lt.parts[0].chi, 0.61158, 5e-4);
    EXPECT_FALSE(lt.parts[1].present);
    EXPECT_NEAR(m.check.row("Mb")->resistance, 686.07e6, 0.001 * 686.07e6);
    const Interaction& in = m.member.interaction;
    ASSERT_TRUE(in.checked);
    EXPECT_TRUE(in.tableB2);
    EXPECT_NEAR(in.k.kyy, 1.03844, 1e-4);
    EXPECT_NEAR(in.k.kzy, 0.95682, 1e-4);
    EXPECT_NEAR(m.check.row("NM_b_u")->utilisation, 0.62155, 1e-3);
    EXPECT_NEAR(m.check.row("NM_b_v")->utilisation, 0.74226, 1e-3);
}

// A mono-symmetric I under end moments of both signs (ψ = −1): each sign
// is checked with its own modulus at the same buckling load, and the larger
// flange compressed buckles later than the smaller.
TEST(MemberCheck, BothSignsOfAMonoSymmetricBeam) {
    const std::initializer_list<std::pair<D, double>> girder = {{D::B, 400}, {D::F, 25},  {D::C, 250},
                                                                {D::S, 15},  {D::H, 800}, {D::T, 12}};
    const MemberInput input{.length = 8000, .loading = {.shape = MomentShape::Linear, .endMomentRatio = -1}};
    const Member top = analyse(4, girder, {.MuEd = 5e8}, input);
    const LateralTorsionalBuckling& lt = top.member.lateralTorsional;
    ASSERT_TRUE(lt.parts[1].present);
    EXPECT_EQ(lt.parts[0].side, +1);
    EXPECT_EQ(lt.parts[1].side, -1);
    EXPECT_DOUBLE_EQ(lt.parts[0].Mcr, lt.parts[1].Mcr);
    EXPECT_NE(lt.parts[0].W, lt.parts[1].W);
    ASSERT_NE(top.check.row("Mb_other_sign"), nullptr);
    // Uniform moment: the wide flange on top compressed, then the narrow one.
    const MemberInput uniform{.length = 8000, .loading = {}};
    const double wideCompressed = analyse(4, girder, {.MuEd = 5e8}, uniform).member.lateralTorsional.Mcr;
    const double narrowCompressed = analyse(4, girder, {.MuEd = -5e8}, uniform).member.lateralTorsional.Mcr;
    EXPECT_GT(wideCompressed, 1.5 * narrowCompressed);
    // Loads on the top flange lower Mcr, on the bottom flange raise it.
    auto udl = [&](LoadPosition at) {
        return analyse(4, girder, {.MuEd = 5e8},
                       {.length = 8000, .loading = {.shape = MomentShape::UniformLoad}, .loadAt = at})
            .member.lateralTorsional.Mcr;
    };
    EXPECT_LT(udl(LoadPosition::Top), udl(LoadPosition::ShearCentre));
    EXPECT_GT(udl(LoadPosition::Bottom), udl(LoadPosition::ShearCentre));
}

TEST(MemberCheck, WhatIsNotCheckedOrRefused) {
    // A T under N with bending is outside Annex B.
    const std::initializer_list<std::pair<D, double>> tee = {{D::B, 200}, {D::F, 12}, {D::H, 200}, {D::T, 10}};
    EXPECT_EQ(analyse(2, tee, {.NEd = 1e5, .MuEd = 1e6}, {.length = 3000, .loading = {}}).member.refusal,
              MemberRefusal::InteractionNotCovered);
    // Alone, its axial force buckles flexurally-torsionally.
    const Member t = analyse(2, tee, {.NEd = 1e5}, {.length = 3000, .loading = {}});
    EXPECT_TRUE(t.member.torsional.flexuralTorsional);
    EXPECT_LT(t.member.torsional.Ncr, std::min(t.member.torsional.NcrT, t.member.aboutV.Ncr));
    // A box bends without lateral-torsional buckling.
    const Member box = analyse(7, {{D::B, 300}, {D::F, 15}, {D::S, 15}, {D::H, 300}, {D::T, 15}}, {.MuEd = 1e8},
                               {.length = 8000, .loading = {}});
    EXPECT_FALSE(box.member.lateralTorsional.checked);
    EXPECT_FALSE(box.member.lateralTorsional.notChecked.empty());
}

}  // namespace
}  // namespace lomi::member
