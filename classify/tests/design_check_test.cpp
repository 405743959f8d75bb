#include "classify/design_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "section/dimension_rules.h"
#include "section/families.h"

namespace lomi::classify {
namespace {

using D = section::Dimension;

struct Profile {
    section::ProfileType type = 0;
    section::DimensionSet dimensions;
    section::ProfileRecord record;
};

Profile make(section::ProfileType type, std::initializer_list<std::pair<D, double>> values, double throat = -1) {
    Profile p;
    p.type = type;
    p.dimensions = section::makeDimensionSet(section::familyOf(type));
    for (auto [d, v] : values) p.dimensions.set(d, v);
    section::applyDerivedDimensions(type, p.dimensions);
    p.dimensions.set(D::Throat, throat < 0 ? section::defaultWeldThroat(p.dimensions) : throat);
    section::SectionOutline outline;
    EXPECT_EQ(section::computeProfile(p.dimensions, type, p.record, outline), section::statusOk);
    return p;
}

Steel gradeSteel(Grade grade, const Profile& p, PartialFactors factors = {}) {
    const SteelChoice choice = steelOfGrade(grade, p.dimensions, factors);
    EXPECT_TRUE(choice.chosen);
    return choice.steel;
}

DesignCheck check(const Profile& p, Grade grade, Actions actions, CheckOptions options = {}) {
    return designCheck(p.type, p.dimensions, p.record, gradeSteel(grade, p), actions, options);
}

double property(const Profile& p, section::Property property) { return p.record.properties[property]; }

const double eps355 = std::sqrt(235.0 / 355);

// EN 1993-1-1 Table 3.1 by the thickest plate, and its refusals.
TEST(Steel, GradeByThickestPlate) {
    struct Case {
        const char* what;
        Grade grade;
        double thickest;
        double fy, fu, betaW;
    };
    const Case cases[] = {
        {"S235 at 40 mm, first column", Grade::S235, 40, 235, 360, 0.8},
        {"S275 at 41 mm, second column", Grade::S275, 41, 255, 410, 0.85},
        // The S355 plate of 41 mm: fy 335 and fu 470, set by the flange F.
        {"S355 at 41 mm", Grade::S355, 41, 335, 470, 0.9},
        {"S420 at 80 mm", Grade::S420, 80, 390, 500, 1.0},
        {"S460 at 12 mm", Grade::S460, 12, 460, 540, 1.0},
    };
    for (const Case& c : cases) {
        const Profile p = make(4, {{D::B, 300}, {D::F, c.thickest}, {D::C, 300}, {D::S, 12}, {D::H, 600}, {D::T, 10}});
        const SteelChoice choice = steelOfGrade(c.grade, p.dimensions);
        ASSERT_TRUE(choice.chosen) << c.what;
        EXPECT_EQ(choice.steel.fy, c.fy) << c.what;
        EXPECT_EQ(choice.steel.fu, c.fu) << c.what;
        EXPECT_EQ(choice.steel.betaW, c.betaW) << c.what;
        EXPECT_EQ(choice.steel.governingPlate, D::F) << c.what;  // a tie keeps the first of T, F, S
        EXPECT_EQ(choice.steel.governingThickness, std::max(c.thickest, 12.0)) << c.what;
        EXPECT_EQ(choice.steel.eta, 1.2) << c.what;
    }
    // A box's second web counts: L = 81 mm is refused by name.
    const Profile box = make(9, {{D::B, 500},
                                 {D::F, 20},
                                 {D::C, 500},
                                 {D::S, 20},
                                 {D::H, 400},
                                 {D::T, 20},
                                 {D::L, 81},
                                 {D::W, 50},
                                 {D::X, 50},
                                 {D::Z, 300}});
    const SteelChoice refused = steelOfGrade(Grade::S355, box.dimensions);
    EXPECT_FALSE(refused.chosen);
    EXPECT_EQ(refused.refusedPlate, D::L);
    EXPECT_EQ(refused.refusedThickness, 81);

    EXPECT_EQ(gradeNamed("S420"), Grade::S420);
    EXPECT_EQ(gradeNamed("s355"), std::nullopt);
    EXPECT_EQ(gradeRow(Grade::S420).productStandard, "EN 10025-4");
}

TEST(Steel, GivenByItsStrengths) {
    const Profile p = make(2, {{D::B, 200}, {D::F, 12}, {D::H, 200}, {D::T, 10}});
    const SteelChoice s690 = steelOfStrengths(690, 770, 1.0, p.dimensions);
    ASSERT_TRUE(s690.chosen);
    EXPECT_FALSE(s690.steel.grade);
    EXPECT_TRUE(s690.steel.highStrength());
    EXPECT_EQ(s690.steel.eta, 1.0);
    EXPECT_EQ(s690.steel.governingThickness, 12);
    for (auto [fy, fu, betaW] : {std::tuple{355.0, 300.0, 0.9},
                                 {99.0, 400.0, 0.9},
                                 {355.0, 510.0, 0.7},
                                 {355.0, 1600.0, 0.9},
                                 {double(NAN), 510.0, 0.9},
                                 {355.0, 510.0, double(NAN)}})
        EXPECT_FALSE(steelOfStrengths(fy, fu, betaW, p.dimensions).chosen) << fy << " " << fu << " " << betaW;
    EXPECT_TRUE(validPartialFactor(1.0));
    EXPECT_TRUE(validPartialFactor(2.0));
    for (double gamma : {0.99, 2.01, 1e-300, double(NAN)}) EXPECT_FALSE(validPartialFactor(gamma)) << gamma;
}

// The angle 120 x 10 (H = B = 120, T = F = 10, weld leg 7) in S355: its legs'
// c/t are 11.3 and 10.3, both within 14 eps = 11.39 (class 3), but h = 130
// gives h/t = 13 > 15 eps = 12.20 and (b + h)/(2t) = 12.5 > 11.5 eps = 9.36:
// class 4 by Table 5.2 sheet 3. Each leg is reduced over its whole length:
// h/t = 13: lambdaP = 13 / (28.4 eps sqrt(0.43)) = 0.8580, rho = 0.9101, it
// loses (1 - 0.91016) 130 = 11.68 mm; b/t = 12: lambdaP = 0.7920, rho = 0.9629,
// 4.45 mm.
TEST(DesignCheck, AngleInCompressionIsClassFourBySheetThree) {
    const Profile p = make(1, {{D::B, 120}, {D::F, 10}, {D::H, 120}, {D::T, 10}});
    const DesignCheck c = check(p, Grade::S355, {.NEd = 700e3});
    ASSERT_TRUE(c.checked());
    const ActionClass& n = c.of(Action::N);
    EXPECT_EQ(n.all()[0].widthClass, 4);
    EXPECT_NEAR(n.all()[0].ratio(), 11.3, 1e-5);
    EXPECT_NEAR(n.all()[0].limits.l3, 14 * eps355, 1e-5);
    EXPECT_TRUE(n.angle.applies);
    EXPECT_FALSE(n.angle.passes);
    EXPECT_NEAR(n.angle.hLimit, 12.20, 0.005);
    EXPECT_NEAR(n.angle.meanOverT, 12.5, 1e-12);
    EXPECT_EQ(n.sectionClass, 4);
    const Reduction& web = n.effective.reductions[0];
    const Reduction& flange = n.effective.reductions[1];
    EXPECT_NEAR(web.lambdaP, 0.8580, 5e-5);
    EXPECT_NEAR(web.rho, 0.9101, 5e-5);
    EXPECT_NEAR(web.lost(), 11.68, 0.005);
    EXPECT_NEAR(flange.rho, 0.9629, 5e-5);
    EXPECT_NEAR(flange.lost(), 4.45, 0.005);
    EXPECT_NEAR(n.Aeff, property(p, section::Property::A) - 10 * (web.lost() + flange.lost()), 1e-6);
    const CheckRow* row = c.row("N");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->clause, "EN 1993-1-1 6.2.4");
    EXPECT_NEAR(row->resistance, n.Aeff * 355, 1e-6);
    EXPECT_NEAR(row->utilisation, 700e3 / row->resistance, 1e-12);
    // The screens' classes follow: both legs class 4 in N.
    const Classification screens = classify(p.type, p.dimensions, p.record, 355);
    EXPECT_EQ(screens.of(Action::N).parts[0], 4);
    EXPECT_EQ(screens.of(Action::N).parts[1], 4);
    // An angle takes no moment and no shear.
    EXPECT_EQ(check(p, Grade::S355, {.VEd = 1}).refusal, CheckRefusal::AngleBending);
}

// Axial force by sign and class: tension A fy / gamma_M0 without a class,
// compression of the plate girder's slender web by Aeff (class 4 by 42 eps).
TEST(DesignCheck, AxialForceBySignAndClass) {
    const Profile girder = make(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}});
    const double A = property(girder, section::Property::A);
    const DesignCheck tension = check(girder, Grade::S355, {.NEd = -2e6});
    EXPECT_EQ(tension.row("N")->clause, "EN 1993-1-1 6.2.3");
    EXPECT_DOUBLE_EQ(tension.row("N")->resistance, A * 355);
    EXPECT_FALSE(tension.of(Action::N).classified);

    PartialFactors factors;
    factors.gammaM0 = 1.1;
    const DesignCheck compression = designCheck(girder.type, girder.dimensions, girder.record,
                                                gradeSteel(Grade::S355, girder, factors), {.NEd = 4e6});
    const ActionClass& n = compression.of(Action::N);
    EXPECT_EQ(n.sectionClass, 4);
    EXPECT_NEAR(n.all()[0].limits.l3, 42 * eps355, 1e-9);
    EXPECT_NEAR(n.Aeff, 10647, 0.5);  // 15035.28 - (1 - 0.2624) 991.6 x 6
    EXPECT_NEAR(compression.row("N")->resistance, n.Aeff * 355 / 1.1, 1e-6);
    EXPECT_FALSE(compression.passes);  // 4000 kN against 3436 kN
    EXPECT_EQ(compression.governingRow()->id, "N");

    const Profile t = make(3, {{D::B, 150}, {D::F, 15}, {D::H, 100}, {D::T, 10}, {D::W, 70}});
    const DesignCheck refused = check(t, Grade::S235, {.NEd = 1});
    EXPECT_EQ(refused.refusal, CheckRefusal::NotClassified);
    EXPECT_EQ(refused.classificationRefusal, messageTypeThree);
}

}  // namespace
}  // namespace lomi::classify
