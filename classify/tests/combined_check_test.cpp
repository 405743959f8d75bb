// The N+M rows of the design check: the class under the combined action and
// the clause of that class.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "classify/design_check.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/tests/test_support.h"

namespace lomi::classify {
namespace {

using D = section::Dimension;
using P = section::Property;

struct Profile : section::testing::ComputedSection {
    double property(P p) const { return record.properties[p]; }
};

Profile make(section::ProfileType type, std::initializer_list<std::pair<D, double>> values) {
    return {section::testing::computedSection(type, values)};
}

DesignCheck check(const Profile& p, const Actions& actions) {
    const SteelChoice steel = steelOfGrade(Grade::S355, p.dimensions);
    EXPECT_TRUE(steel.chosen);
    return designCheck(p.type, p.dimensions, p.record, steel.steel, actions);
}

const CheckRow& combinedRow(const DesignCheck& c) {
    const CheckRow* row = c.row("NM");
    EXPECT_NE(row, nullptr);
    static const CheckRow none;
    return row ? *row : none;
}

const double eps355 = std::sqrt(235.0 / 355);

// NEd = 0.5 Npl with 640 kN m passes by the plastic block (MN,Rd = 702.6
// kN m), where a linear sum 0.5 + 640 / 1139.3 would fail; 760 kN m fails.
TEST(CombinedCheck, DoublySymmetricIAtHalfTheSquashLoad) {
    const Profile p = make(4, {{D::B, 300}, {D::F, 20}, {D::C, 300}, {D::S, 20}, {D::H, 400}, {D::T, 16}});
    const double NEd = 0.5 * p.property(P::A) * 355;
    const DesignCheck passes = check(p, {.NEd = NEd, .MuEd = 640e6});
    ASSERT_TRUE(passes.checked());
    EXPECT_TRUE(passes.combined.applies);
    EXPECT_EQ(passes.combined.sectionClass, 1);
    const CheckRow& row = combinedRow(passes);
    EXPECT_EQ(row.clause, "EN 1993-1-1 6.2.9.1");
    EXPECT_NEAR(row.resistance, 702.6e6, 0.05e6);
    EXPECT_NEAR(row.utilisation, 640 / 702.6, 1e-4);
    EXPECT_TRUE(passes.row("N")->passes());
    EXPECT_TRUE(passes.passes);

    const DesignCheck fails = check(p, {.NEd = NEd, .MuEd = 760e6});
    EXPECT_FALSE(combinedRow(fails).passes());
    EXPECT_FALSE(fails.passes);
    EXPECT_EQ(fails.governingRow()->id, "NM");
}

// N+M+V: VEd = 1200 kN > 0.5 Vpl,Rd (Av = 1.2 x 400 x 16, Vpl,Rd = 1574.1
// kN) gives rho = (2 VEd / Vpl,Rd - 1)^2 = 0.2753 and the web (1 - rho) fy;
// NEd = 500 kN is carried by a band of the web 121.5 mm high, so
// MN,V,Rd = fy (Wpl - rho tw hw^2 / 4) - NEd^2 / (4 tw (1 - rho) fy).
TEST(CombinedCheck, ShearReducesTheWeb) {
    const Profile p = make(4, {{D::B, 300}, {D::F, 20}, {D::C, 300}, {D::S, 20}, {D::H, 400}, {D::T, 16}});
    const double NEd = 500e3, VEd = 1200e3;
    const DesignCheck d = check(p, {.NEd = NEd, .MuEd = 700e6, .VEd = VEd});
    const CheckRow* mv = d.row("MV");
    ASSERT_NE(mv, nullptr);
    const double VplRd = 1.2 * 400 * 16 * 355 / std::sqrt(3.0);
    const double rho = (2 * VEd / VplRd - 1) * (2 * VEd / VplRd - 1);
    EXPECT_NEAR(rho, 0.2753, 5e-5);
    EXPECT_NEAR(d.combined.webReduction, rho, 1e-9);
    const double expected =
        355 * (p.property(P::Wplx) - rho * 16 * 400 * 400 / 4) - NEd * NEd / (4 * 16 * (1 - rho) * 355);
    EXPECT_NEAR(combinedRow(d).resistance, expected, 1e-6 * expected);
}

// No row without a second action: N alone, or one moment alone.
TEST(CombinedCheck, OnlyForACombinedAction) {
    const Profile p = make(4, {{D::B, 300}, {D::F, 20}, {D::C, 300}, {D::S, 20}, {D::H, 400}, {D::T, 16}});
    struct Case {
        const char* what;
        Actions actions;
        bool applies;
    };
    const Case cases[] = {
        {"N alone", {.NEd = 1e6}, false},
        {"Mu alone", {.MuEd = 1e8}, false},
        {"tension with Mv", {.NEd = -1e6, .MvEd = 1e7}, true},
        {"Mu with Mv", {.MuEd = 1e8, .MvEd = 1e7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DesignCheck d = check(p, c.actions);
        EXPECT_EQ(d.combined.applies, c.applies);
        EXPECT_EQ(d.row("NM") != nullptr, c.applies);
    }
}

// The web 500 x 10 between flanges 250 x 20 (leg 7): c = 486, c/t = 48.6,
// class 1 in bending alone (72 eps = 58.6). Under NEd = 1 MN the plastic
// neutral axis lies h = N / (tw fy) / 2 = 140.85 below the centroid, so
// alpha = (243 + 140.85) / 486 = 0.790: the class-1 limit 396 eps / (13
// alpha - 1) = 34.8 and the class-2 limit 40.0 fail, and class 3 reads psi
// of NEd / A + Mu y / Iu at the ends of c: 42 eps / (0.67 + 0.33 psi).
TEST(CombinedCheck, WebClassUnderAxialForceWithBending) {
    const Profile p = make(4, {{D::B, 250}, {D::F, 20}, {D::C, 250}, {D::S, 20}, {D::H, 500}, {D::T, 10}});
    const double NEd = 1e6, MuEd = 300e6;
    const DesignCheck d = check(p, {.NEd = NEd, .MuEd = MuEd});
    ASSERT_TRUE(d.combined.applies);
    const WidthClass& web = d.combined.widths[0];
    EXPECT_EQ(web.part, 0);
    EXPECT_NEAR(web.c, 486, 1e-3);
    EXPECT_EQ(d.of(Action::Mu).widths[0].widthClass, 1);

    const double alpha = (243 + NEd / (10 * 355) / 2) / 486;
    EXPECT_NEAR(web.alpha, alpha, 1e-9);
    EXPECT_NEAR(web.alpha, 0.790, 5e-4);
    const double A = p.property(P::A), Iu = p.property(P::Iu);
    const double top = NEd / A + MuEd * 243 / Iu, bottom = NEd / A - MuEd * 243 / Iu;
    EXPECT_NEAR(web.psi, bottom / top, 1e-9);
    EXPECT_EQ(web.stress, PartStress::Bending);
    EXPECT_NEAR(web.limits.l1, 396 * eps355 / (13 * alpha - 1), 1e-6);
    EXPECT_NEAR(web.limits.l3, 42 * eps355 / (0.67 + 0.33 * web.psi), 1e-6);
    EXPECT_EQ(web.widthClass, 3);
    EXPECT_EQ(d.combined.sectionClass, 3);
    // The top flange's halves are compressed uniformly: 9, 10, 14 eps.
    for (const WidthClass& w : d.combined.all()) {
        if (w.part != 1) continue;
        EXPECT_EQ(w.stress, PartStress::Compression);
        EXPECT_NEAR(w.limits.l3, 14 * eps355, 1e-6);
    }

    // Class 3: the largest stress at a corner, the top of the top flange.
    const CheckRow& row = combinedRow(d);
    EXPECT_EQ(row.clause, "EN 1993-1-1 6.2.9.2");
    EXPECT_NEAR(row.action, NEd / A + MuEd * 270 / Iu, 1e-6);
    EXPECT_DOUBLE_EQ(row.resistance, 355);
}

// The slender girder 300 x 15 / 1000 x 6 is class 4 under N with Mu; (6.44)
// reads Aeff of compression alone and Weff of the sign acting, with no shift
// (doubly symmetric).
TEST(CombinedCheck, EffectiveSectionInClassFour) {
    const Profile p = make(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}});
    const double NEd = 0.5e6, MuEd = -1e9;
    const DesignCheck d = check(p, {.NEd = NEd, .MuEd = MuEd});
    EXPECT_EQ(d.combined.sectionClass, 4);
    const CheckRow& row = combinedRow(d);
    EXPECT_EQ(row.clause, "EN 1993-1-1 6.2.9.3");
    const ActionClass& n = d.of(Action::N);
    const ActionClass& m = d.of(Action::Mu);
    ASSERT_EQ(n.sectionClass, 4);
    ASSERT_EQ(m.sectionClass, 4);
    ASSERT_EQ(m.side, -1);
    const double W = std::min(m.Weff, p.property(P::Wu));
    EXPECT_NEAR(row.utilisation, NEd / (n.Aeff * 355) + 1e9 / (W * 355), 1e-9);
}

}  // namespace
}  // namespace lomi::classify
