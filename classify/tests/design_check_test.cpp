#include "classify/design_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/tests/test_support.h"

namespace lomi::classify {
namespace {

using D = section::Dimension;

using Profile = section::testing::ComputedSection;
using section::testing::computedSection;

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
        const Profile p =
            computedSection(4, {{D::B, 300}, {D::F, c.thickest}, {D::C, 300}, {D::S, 12}, {D::H, 600}, {D::T, 10}});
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
    const Profile box = computedSection(9, {{D::B, 500},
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
    const Profile p = computedSection(2, {{D::B, 200}, {D::F, 12}, {D::H, 200}, {D::T, 10}});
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
    const Profile p = computedSection(1, {{D::B, 120}, {D::F, 10}, {D::H, 120}, {D::T, 10}});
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
    const Profile girder =
        computedSection(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}});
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

    const Profile t = computedSection(3, {{D::B, 150}, {D::F, 15}, {D::H, 100}, {D::T, 10}, {D::W, 70}});
    const DesignCheck refused = check(t, Grade::S235, {.NEd = 1});
    EXPECT_EQ(refused.refusal, CheckRefusal::NotClassified);
    EXPECT_EQ(refused.classificationRefusal, messageTypeThree);
}

// One figure of a check, read from its record.
struct Figure {
    const char* what;
    std::function<double(const DesignCheck&)> read;
    double expected, tolerance;
};

double term(const DesignCheck& c, std::string_view row, std::string_view name) {
    const CheckRow* r = c.row(row);
    EXPECT_NE(r, nullptr) << row;
    if (r)
        for (const Term& t : r->inputs())
            if (t.name == name) return t.value;
    ADD_FAILURE() << "no term " << name << " in " << row;
    return NAN;
}

double resistanceOf(const DesignCheck& c, std::string_view row) {
    const CheckRow* r = c.row(row);
    EXPECT_NE(r, nullptr) << row;
    return r ? r->resistance : NAN;
}

const WidthClass& widthOf(const DesignCheck& c, Action action, std::size_t index) { return c.of(action).widths[index]; }

struct HandCase {
    const char* name;
    Profile profile;
    Grade grade;
    Actions actions;
    CheckOptions options;
    bool passes;
    std::vector<Figure> figures;
};

// The cases worked by hand, S355 (eps = 0.81362) unless named otherwise.
std::vector<HandCase> handCases() {
    return {
        // T: flange 200 x 12 on a web 200 x 10, weld leg 7; A = 4449 mm^2 with
        // the welds, Yg = 158.26 above the web's foot. Stem compressed
        // (MuEd < 0): the web's c = 193 from its tip (y = 0) to the weld's toe
        // (y = 193); sigma there / sigma at the tip = (158.26 - 193) / 158.26
        // = -0.2195, the tip the more compressed: k = 0.57 + 0.21 x 0.2195 +
        // 0.07 x 0.2195^2 = 0.6195 (Table 4.2); 21 eps sqrt(k) = 13.45 < c/t =
        // 19.3: class 4. lambdaP = 19.3 / (28.4 eps sqrt(k)) = 1.0612, rho =
        // (1.0612 - 0.188) / 1.0612^2 = 0.7754; bc = 193 / 1.2195 = 158.26,
        // the tip loses (1 - rho) bc = 35.55 mm. Weff = Ieff / zmax = 84 262
        // mm^3, McRd = 84 262 x 355 = 29.91 kN m (Wpl x fy would be 76.1).
        {"TStemCompressed",
         computedSection(2, {{D::B, 200}, {D::F, 12}, {D::H, 200}, {D::T, 10}}),
         Grade::S355,
         {.MuEd = -25e6},
         {},
         true,
         {{"web psi", [](const DesignCheck& c) { return widthOf(c, Action::Mu, 0).psi; }, -0.2195, 5e-5},
          {"web k_sigma", [](const DesignCheck& c) { return widthOf(c, Action::Mu, 0).kSigma; }, 0.6195, 5e-5},
          {"web class 3 limit", [](const DesignCheck& c) { return widthOf(c, Action::Mu, 0).limits.l3; }, 13.45, 5e-3},
          {"class", [](const DesignCheck& c) { return c.of(Action::Mu).sectionClass; }, 4, 0},
          {"rho", [](const DesignCheck& c) { return c.of(Action::Mu).effective.reductions[0].rho; }, 0.7754, 5e-5},
          {"lost at the tip", [](const DesignCheck& c) { return c.of(Action::Mu).effective.reductions[0].lost(); },
           35.55, 5e-3},
          {"Weff", [](const DesignCheck& c) { return term(c, "Mu", "Weff"); }, 84262, 1},
          {"McRd", [](const DesignCheck& c) { return resistanceOf(c, "Mu"); }, 29.91e6, 0.005e6}}},
        // I: top flange 400 x 25, bottom 250 x 15, web 1200 x 8 (weld leg 5.6):
        // A = 23 413, Yg = 779.31, Ix = 5.6785e9. Hogging compresses the
        // bottom: the web's c = 1188.8 from y = 20.6 to 1209.4, psi =
        // -(1209.4 - 779.31) / (779.31 - 20.6) = -0.5669, alpha = 0.8286 from
        // the plastic axis (y = 1005.6): limit 396 eps / (13 alpha - 1) = 32.97
        // < 148.6, class 4. k = 7.81 + 6.29 x 0.5669 + 9.78 x 0.5669^2 =
        // 14.518, lambdaP = 148.6 / (28.4 eps sqrt(k)) = 1.6878, rho = (1.6878
        // - 0.055 (3 - 0.5669)) / 1.6878^2 = 0.5455; bc = 1188.8 / 1.5669 =
        // 758.7, beff = 413.9, be1 = 0.4 beff = 165.5 from the compressed edge:
        // a strip of 344.8 x 8 lost from y = 186.15 to 530.98 (centroid 358.57).
        // Aeff = 20 654.1, its centroid 835.50, Ieff = 5.6785e9 + 23 413 x
        // 56.19^2 - 8 x 344.8^3 / 12 - 2758.6 x 476.93^2 = 5.0976e9, Weff =
        // Ieff / 835.5 = 6.1012e6, McRd = 2166 kN m (Wpl fy = 3585 sagging).
        {"MonoSymmetricIHogging",
         computedSection(4, {{D::B, 400}, {D::F, 25}, {D::C, 250}, {D::S, 15}, {D::H, 1200}, {D::T, 8}}),
         Grade::S355,
         {.MuEd = -2000e6},
         {},
         true,
         {{"web alpha", [](const DesignCheck& c) { return widthOf(c, Action::Mu, 0).alpha; }, 0.8286, 5e-5},
          {"web psi", [](const DesignCheck& c) { return widthOf(c, Action::Mu, 0).psi; }, -0.5669, 5e-5},
          {"class", [](const DesignCheck& c) { return c.of(Action::Mu).sectionClass; }, 4, 0},
          {"rho", [](const DesignCheck& c) { return c.of(Action::Mu).effective.reductions[0].rho; }, 0.5455, 5e-5},
          {"Weff", [](const DesignCheck& c) { return term(c, "Mu", "Weff"); }, 6.1012e6, 0.0005e6},
          {"McRd", [](const DesignCheck& c) { return resistanceOf(c, "Mu"); }, 2166e6, 0.5e6}}},
        // The guide's sizing winner, web 580 x 12 and flanges 200 x 15 (class
        // 1), at MEd = 1000 kN m and VEd = 1000 kN: Av = 1.2 x 580 x 12 = 8352,
        // Vpl,Rd = 8352 x 355 / sqrt 3 = 1711.8 kN; rho = (2 x 1000 / 1711.8 -
        // 1)^2 = 0.02834; MV,Rd = (Wpl - rho 580^2 x 12 / 4) fy = (2 834 730 -
        // 28 601) x 355 = 996.2 kN m < 1000: it fails M+V (Mc,Rd = 1006).
        {"GuideWinnerWithShear",
         computedSection(4, {{D::B, 200}, {D::F, 15}, {D::C, 200}, {D::S, 15}, {D::H, 580}, {D::T, 12}}),
         Grade::S355,
         {.MuEd = 1000e6, .VEd = 1000e3},
         {},
         false,
         {{"Vpl,Rd", [](const DesignCheck& c) { return resistanceOf(c, "V"); }, 1711.8e3, 0.05e3},
          {"rho", [](const DesignCheck& c) { return term(c, "MV", "rho"); }, 0.02834, 5e-6},
          {"MV,Rd", [](const DesignCheck& c) { return resistanceOf(c, "MV"); }, 996.2e6, 0.05e6},
          {"governing is M+V", [](const DesignCheck& c) { return c.governingRow()->id == "MV" ? 1 : 0; }, 1, 0}}},
        // The angle 120 x 10 (see AngleInCompressionIsClassFourBySheetThree):
        // class 4 by sheet 3 alone.
        {"Angle120x10",
         computedSection(1, {{D::B, 120}, {D::F, 10}, {D::H, 120}, {D::T, 10}}),
         Grade::S355,
         {.NEd = 100e3},
         {},
         true,
         {{"class", [](const DesignCheck& c) { return c.of(Action::N).sectionClass; }, 4, 0}}},
        // S355 with a 41 mm flange: fy = 335 (40 < t <= 80), so Npl = A x 335
        // in tension; A = 2 x 300 x 41 + 600 x 12 + 4 x 8.4^2 / 2 = 31 941.1.
        {"S355PlateOf41mm",
         computedSection(4, {{D::B, 300}, {D::F, 41}, {D::C, 300}, {D::S, 41}, {D::H, 600}, {D::T, 12}}),
         Grade::S355,
         {.NEd = -1e6},
         {},
         true,
         {{"fy", [](const DesignCheck& c) { return c.steel.fy; }, 335, 0},
          {"Nt,Rd", [](const DesignCheck& c) { return resistanceOf(c, "N"); }, 31941.1 * 335, 0.1 * 335}}},
        // Web 1000 x 6 between flanges 300 x 15, stiffened at the supports
        // only: hw/tw = 166.7 > 72 eps / 1.2 = 48.8; lambda_w = 1000 / (86.4 x
        // 6 x eps) = 2.3709; chi_w = 0.83 / 2.3709 = 0.3501 (non-rigid end
        // post); Vbw,Rd = 0.3501 x 355 x 1000 x 6 / sqrt 3 = 430.5 kN.
        {"SlenderWebInShear",
         computedSection(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}}, 4),
         Grade::S355,
         {.VEd = 400e3},
         {},
         true,
         {{"lambda_w", [](const DesignCheck& c) { return term(c, "Vb", "lambda_w"); }, 2.3709, 5e-5},
          {"chi_w", [](const DesignCheck& c) { return term(c, "Vb", "chi_w"); }, 0.3501, 5e-5},
          {"Vbw,Rd", [](const DesignCheck& c) { return resistanceOf(c, "Vb"); }, 430.5e3, 0.05e3}}},
        // Stiffeners 1000 apart (a / hw = 1) and a rigid end post: k_tau =
        // 5.34 + 4 = 9.34; lambda_w = 1000 / (37.4 x 6 x eps x sqrt 9.34) =
        // 1.7922 >= 1.08: chi_w = 1.37 / (0.7 + 1.7922) = 0.5497, Vbw,Rd =
        // 676.0 kN.
        {"StiffenedWebRigidEndPost",
         computedSection(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}}, 4),
         Grade::S355,
         {.VEd = 400e3},
         {.stiffenerSpacing = 1000, .rigidEndPost = true},
         true,
         {{"k_tau", [](const DesignCheck& c) { return term(c, "Vb", "k_tau"); }, 9.34, 1e-12},
          {"chi_w", [](const DesignCheck& c) { return term(c, "Vb", "chi_w"); }, 0.5497, 5e-5},
          {"Vbw,Rd", [](const DesignCheck& c) { return resistanceOf(c, "Vb"); }, 676.0e3, 0.05e3}}},
        // T, flange 200 x 20 on a web 200 x 8 (leg 5.6), sagging: class 1
        // (the flange holds more than half the area). Av = 8 (200 + 10) = 1680,
        // Vpl,Rd = 344.33 kN; at VEd = 300 kN rho = (600 / 344.33 - 1)^2 =
        // 0.5513 and the web yields at 0.4487 fy. Weighted areas: flange 4000,
        // web 717.9, welds 31.36; half 2374.6 lies in the flange, 11.873 below
        // its top (y = 208.127). First moments about it: flange 2374.6 x 5.936
        // + 200 x 8.127 x 4.064 = 20 701, web 717.9 x 108.127 = 77 624, welds
        // 31.36 x (208.127 - 198.133) = 313; MV,Rd = 98 638 x 355 = 35.02 kN m.
        {"TStressBlockWithShear",
         computedSection(2, {{D::B, 200}, {D::F, 20}, {D::H, 200}, {D::T, 8}}),
         Grade::S355,
         {.MuEd = 30e6, .VEd = 300e3},
         {},
         true,
         {{"class", [](const DesignCheck& c) { return c.of(Action::Mu).sectionClass; }, 1, 0},
          {"rho", [](const DesignCheck& c) { return term(c, "MV", "rho"); }, 0.5513, 5e-5},
          {"MV,Rd", [](const DesignCheck& c) { return resistanceOf(c, "MV"); }, 35.02e6, 0.01e6}}},
        // The web 1000 x 6 above (throat 4, leg 5.66) at MEd = 1700 kN m:
        // Mpl,Rd = Wplx fy = 2165.3 kN m; Mf,Rd = 2 x 300 x 15 x 507.5 x 355 =
        // 1621.5 kN m (flanges alone); eta1 = 0.7851 >= Mf / Mpl = 0.7488;
        // eta3 = 400 / 430.50 = 0.9291; EN 1993-1-5 (7.1): 0.7851 + 0.2512 x
        // (2 x 0.9291 - 1)^2 = 0.9701.
        {"GirderBendingWithShearBuckling",
         computedSection(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}}, 4),
         Grade::S355,
         {.MuEd = 1700e6, .VEd = 400e3},
         {},
         true,
         {{"Mf,Rd", [](const DesignCheck& c) { return term(c, "MV_buckling", "Mf,Rd"); }, 1621.5e6, 0.05e6},
          {"eta3", [](const DesignCheck& c) { return term(c, "MV_buckling", "eta3"); }, 0.9291, 5e-5},
          {"criterion", [](const DesignCheck& c) { return c.row("MV_buckling")->utilisation; }, 0.9701, 5e-4},
          {"no 6.2.8 row", [](const DesignCheck& c) { return c.row("MV") ? 1 : 0; }, 0, 0}}},
        // Channel, flanges 200 x 12, web 400 x 8, one fillet (leg 5.6, a =
        // 3.96) at each flange: Sf = 200 x 12 x (418 - 212) = 494 400 mm^3, Ix
        // = 2 (200 x 12^3 / 12 + 2400 x 206^2) + 8 x 400^3 / 12 + welds =
        // 2.4765e8; at VEd = 400 kN the flow is 400e3 x 494 400 / 2.4765e8 =
        // 798.6 N/mm; fu / (sqrt 3 beta_w gamma_M2) = 510 / (1.7321 x 0.9 x
        // 1.25) = 261.73 N/mm^2, so the throat needed is 798.6 / 261.73 =
        // 3.051 mm.
        {"ChannelWeldThroat",
         computedSection(5, {{D::B, 200}, {D::F, 12}, {D::H, 400}, {D::T, 8}}),
         Grade::S355,
         {.VEd = 400e3},
         {},
         true,
         {{"flow", [](const DesignCheck& c) { return c.row("weld_top")->action; }, 798.6, 0.05},
          {"a required", [](const DesignCheck& c) { return term(c, "weld_top", "a_required"); }, 3.051, 5e-4},
          {"fillets", [](const DesignCheck& c) { return term(c, "weld_top", "fillets"); }, 1, 0}}},
    };
}

// The rows every check of a section carries, also under no action: the
// welds where the geometry models them (none in a closed box), the shear of
// each web.
TEST(DesignCheck, RowsOfEverySection) {
    const Profile box = computedSection(7, {{D::B, 400}, {D::F, 8}, {D::S, 12}, {D::H, 300}, {D::T, 12}});
    const DesignCheck closed = check(box, Grade::S355, {});
    EXPECT_FALSE(closed.weldsChecked);
    EXPECT_EQ(closed.row("weld_top"), nullptr);
    EXPECT_NE(closed.row("V_left_web"), nullptr);
    EXPECT_NE(closed.row("V_right_web"), nullptr);
    EXPECT_TRUE(closed.passes);
    EXPECT_EQ(closed.governingRow()->utilisation, 0);
    // A 6 mm web's default throat, 0.7 x 6 / sqrt 2 = 2.97 mm, fails the 3 mm minimum.
    const Profile thin = computedSection(4, {{D::B, 200}, {D::F, 10}, {D::C, 200}, {D::S, 10}, {D::H, 300}, {D::T, 6}});
    const DesignCheck unloaded = check(thin, Grade::S235, {});
    EXPECT_TRUE(unloaded.weldsChecked);
    EXPECT_FALSE(unloaded.passes);
    EXPECT_EQ(unloaded.governingRow()->id, "weld_throat");
    EXPECT_NEAR(unloaded.governingRow()->utilisation, 3 / (4.2 / std::sqrt(2.0)), 1e-6);
    for (std::string_view id : {"N", "Mu", "Mv", "V", "weld_top", "weld_bottom"})
        EXPECT_NE(unloaded.row(id), nullptr) << id;
    EXPECT_EQ(unloaded.row("MV"), nullptr);  // VEd = 0: no interaction
}

TEST(DesignCheck, HandWorkedCases) {
    for (const HandCase& hand : handCases()) {
        const DesignCheck c = check(hand.profile, hand.grade, hand.actions, hand.options);
        ASSERT_TRUE(c.checked()) << hand.name;
        EXPECT_EQ(c.passes, hand.passes) << hand.name;
        for (const Figure& f : hand.figures)
            EXPECT_NEAR(f.read(c), f.expected, f.tolerance) << hand.name << ": " << f.what;
    }
}

}  // namespace
}  // namespace lomi::classify
