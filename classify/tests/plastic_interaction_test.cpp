#include "classify/plastic_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/tests/test_support.h"

namespace lomi::classify {
namespace {

using D = section::Dimension;
using P = section::Property;

constexpr double fy = 355;

struct Profile : section::testing::ComputedSection {
    double property(P p) const { return record.properties[p]; }
    double leg() const { return std::sqrt(2.0) * static_cast<float>(dimensions.get(D::Throat)); }
};

Profile make(section::ProfileType type, std::initializer_list<std::pair<D, double>> values,
             std::optional<double> throat = std::nullopt) {
    return {section::testing::computedSection(type, values, throat)};
}

ElementStrengths uniform(double strength) {
    ElementStrengths s;
    s.plates.fill(strength);
    s.welds.fill(strength);
    return s;
}

PlasticSection sectionOf(const Profile& p, const ElementStrengths& strengths = uniform(fy)) {
    return plasticSection(p.outline, principalAxesOf(p.record), strengths);
}

// Flanges 300 x 20, web 400 x 16, default weld (leg 11.2): A = 18 650.88 mm^2.
Profile doublySymmetricI() {
    return make(4, {{D::B, 300}, {D::F, 20}, {D::C, 300}, {D::S, 20}, {D::H, 400}, {D::T, 16}});
}

// One rectangle b x h about its centre, its diagonal from the bottom-left to
// the top-right corner the neutral axis: the upper-left triangle (centroid
// (-b/6, h/6)) compressed, the lower-right one in tension, so N = 0,
// Mu = fy b h^2 / 6 and Mv = -fy b^2 h / 6.
TEST(PlasticBlock, RectangleCutAlongItsDiagonal) {
    const double b = 120, h = 50;
    section::SectionOutline outline;
    outline.plateCount = 1;
    outline.plates[0] = section::makePlate(-b / 2, -h / 2, b / 2, h / 2);
    const PlasticSection s = plasticSection(outline, {}, uniform(fy));
    ASSERT_EQ(s.count, 1u);
    EXPECT_DOUBLE_EQ(s.squashLoad, fy * b * h);

    // The normal (-h, b) / |(-h, b)| points to the upper-left.
    const NeutralAxis diagonal{.angle = std::atan2(-h, b), .offset = 0};
    const StressResultants r = plasticBlock(s, diagonal);
    EXPECT_NEAR(r.N, 0, 1e-6);
    EXPECT_NEAR(r.Mu, fy * b * h * h / 6, 1e-3);
    EXPECT_NEAR(r.Mv, -fy * b * b * h / 6, 1e-3);

    // Asked for N = 0 and a moment in that direction, the search finds that very axis.
    const PlasticInteraction found = plasticInteraction(s, 0, r.Mu / 2, r.Mv / 2);
    ASSERT_TRUE(found.carried);
    EXPECT_NEAR(found.axis.angle, diagonal.angle, 1e-9);
    EXPECT_NEAR(found.axis.offset, 0, 1e-7);
    EXPECT_NEAR(found.MRd, std::hypot(r.Mu, r.Mv), 1e-6 * found.MRd);
    EXPECT_NEAR(found.utilisation, 0.5, 1e-9);
}

// N = 0.5 Npl: the tension zone is A/4 = 4662.72 mm^2 of the bottom flange,
// a strip 15.54 mm deep whose centroid lies 212.23 mm below the centroid, so
// MN = 2 fy (A/4) 212.23 = 702.6 kN m, against Mpl = 1139.3 kN m.
TEST(PlasticInteraction, DoublySymmetricIAtHalfTheSquashLoad) {
    const Profile p = doublySymmetricI();
    const PlasticSection s = sectionOf(p);
    const double A = p.property(P::A);
    EXPECT_NEAR(A, 18650.88, 0.01);
    EXPECT_NEAR(s.squashLoad, A * fy, 1e-6 * s.squashLoad);

    const double NEd = 0.5 * s.squashLoad;
    const double tension = A / 4, depth = tension / 300;
    const double expected = 2 * fy * tension * (220 - depth / 2);
    EXPECT_NEAR(expected, 702.6e6, 0.05e6);

    const PlasticInteraction at640 = plasticInteraction(s, NEd, 640e6, 0);
    ASSERT_TRUE(at640.carried);
    EXPECT_NEAR(at640.MRd, expected, 1e-6 * expected);
    EXPECT_NEAR(at640.axis.angle, 0, 1e-12);  // parallel to u, in the bottom flange
    EXPECT_NEAR(at640.axis.offset, -220 + depth, 1e-6);
    EXPECT_LT(at640.utilisation, 1);
    // A linear sum would fail it: 0.5 + 640 / 1139.3 = 1.06.
    EXPECT_GT(0.5 + 640e6 / (p.property(P::Wplx) * fy), 1);

    EXPECT_GT(plasticInteraction(s, NEd, 760e6, 0).utilisation, 1);
    // Hogging and tension give the same by symmetry.
    EXPECT_NEAR(plasticInteraction(s, -NEd, -640e6, 0).utilisation, at640.utilisation, 1e-9);
}

// While the band of the web that carries N stays clear of the welds, the
// plastic moment falls by N^2 / (4 tw fy) from its value at N = 0.
TEST(PlasticInteraction, AxialForceCarriedByTheWebAlone) {
    const Profile p = doublySymmetricI();
    const PlasticSection s = sectionOf(p);
    const double tw = 16;
    const double Mpl = plasticInteraction(s, 0, 1, 0).MRd;
    EXPECT_NEAR(Mpl, p.property(P::Wplx) * fy, 1e-6 * Mpl);
    // The band is N / (tw fy) high; the welds begin 200 - 11.2 mm from the centroid.
    for (double NEd : {100e3, 0.5e6, 1.0e6, 2.0e6}) {
        SCOPED_TRACE(NEd);
        ASSERT_LT(NEd / (tw * fy) / 2, 200 - p.leg());
        for (double sign : {1.0, -1.0}) {
            const PlasticInteraction r = plasticInteraction(s, sign * NEd, -300e6, 0);
            ASSERT_TRUE(r.carried);
            EXPECT_NEAR(r.MRd, Mpl - NEd * NEd / (4 * tw * fy), 1e-7 * Mpl);
        }
    }
}

// M+V on the equal-flange I at N = 0: with (1 - rho) fy on the web the
// moment is (Wpl - rho hw^2 tw / 4) fy, as 6.2.8(5) gives it.
TEST(PlasticInteraction, ReducedWebStrength) {
    const Profile p = doublySymmetricI();
    const double rho = 0.3;
    ElementStrengths strengths = uniform(fy);
    strengths.plates[1] = (1 - rho) * fy;  // the web
    const PlasticSection s = sectionOf(p, strengths);
    const double expected = (p.property(P::Wplx) - rho * 400.0 * 400 * 16 / 4) * fy;
    EXPECT_NEAR(plasticInteraction(s, 0, 900e6, 0).MRd, expected, 1e-6 * expected);
}

// The T 200 x 20 / stem 200 x 16 (default weld, leg 11.2) bent about its
// axis of symmetry (v) with a small N: the neutral axis x = m + k y (from the
// centroid) crosses the flange and the stem within their widths. For a band
// of width W and height h at the height c cut so, sigma / fy integrates to
// -2 h (m + k c) (N), -2 (m h c + k (h c^2 + h^3 / 12)) (Mu) and
// h W^2 / 4 - h (m + k c)^2 - k^2 h^3 / 12 (Mv); the welds add only
// 2 (s^2 / 2) (T / 2 + s / 3) to Mv. Mu = 0 and N fix m and k.
TEST(PlasticInteraction, TeeUnderAxialForceBentAboutItsAxisOfSymmetry) {
    const double B = 200, F = 20, H = 200, T = 16;
    const Profile p = make(2, {{D::B, B}, {D::F, F}, {D::H, H}, {D::T, T}});
    const PlasticSection s = sectionOf(p);
    const double s2 = p.leg(), yg = p.property(P::Yg);
    const double yf = H + F / 2 - yg, ys = H / 2 - yg;

    const double NEd = 60e3;
    const double R = F + H, Pm = F * yf + H * ys;
    const double Q = F * yf * yf + F * F * F / 12 + H * ys * ys + H * H * H / 12;
    const double m = -NEd / (2 * fy) / (R - Pm * Pm / Q), k = -m * Pm / Q;
    const auto squared = [&](double h, double c) { return h * (m + k * c) * (m + k * c) + k * k * h * h * h / 12; };
    const double Mv =
        fy * (B * B * F / 4 - squared(F, yf) + T * T * H / 4 - squared(H, ys) + s2 * s2 * (T / 2 + s2 / 3));
    // The axis stays inside the stem over its height and the welds' height.
    ASSERT_LT(std::fabs(m + k * (H - yg)), T / 2);
    ASSERT_LT(std::fabs(m + k * (-yg)), T / 2);
    EXPECT_GT(std::fabs(k), 0.004);  // inclined: a vertical axis is not in equilibrium

    const PlasticInteraction r = plasticInteraction(s, NEd, 0, 0.5 * Mv);
    ASSERT_TRUE(r.carried);
    EXPECT_NEAR(r.MRd, Mv, 1e-7 * Mv);
    EXPECT_NEAR(r.block.N, NEd, 1e-6 * NEd);
    EXPECT_NEAR(r.block.Mu, 0, 1e-9 * Mv);
    // x > m + k y compressed: the normal (1, -k) / |(1, -k)|.
    EXPECT_NEAR(r.axis.angle, std::atan2(1, -k), 1e-9);
    EXPECT_NEAR(r.axis.offset, m / std::hypot(1, k), 1e-6);

    // The vertical axis that carries N leaves a moment about u.
    const double vertical = std::numbers::pi / 2;
    const StressResultants v = plasticBlock(s, {vertical, offsetCarrying(s, vertical, NEd)});
    EXPECT_NEAR(v.N, NEd, 1e-6 * NEd);
    EXPECT_GT(std::fabs(v.Mu), 0.01 * Mv);
}

// The channel 100 x 12 / web 300 x 20 (welds only on the web's inner face)
// bent about its axis of symmetry (u) with N: the axis y = m + k x crosses
// the web alone (steeply: this small N is balanced across the web's
// thickness, which a larger one could not do without cutting a flange). With e the web's centre from the centroid, the
// web gives -2 T (m + k e) (N), -2 (m T e + k (T e^2 + T^3 / 12)) (Mv) and T H^2 / 4 - T (m + k e)^2 - k^2 T^3 / 12
// (Mu); the flanges add 2 B F (H + F) / 2 and the welds 2 (s^2 / 2) (H / 2 - s / 3) to Mu.
TEST(PlasticInteraction, ChannelUnderAxialForceBentAboutItsAxisOfSymmetry) {
    const double B = 100, F = 12, H = 300, T = 20;
    const Profile p = make(5, {{D::B, B}, {D::F, F}, {D::H, H}, {D::T, T}});
    const PlasticSection s = sectionOf(p);
    const double s2 = p.leg(), xg = p.property(P::Xg), e = T / 2 - xg;
    EXPECT_NEAR(p.property(P::Yg), H / 2 + F, 1e-4);

    const double NEd = 50e3;
    const double spread = e * e + T * T / 12;
    const double m = -NEd * spread / (2 * fy * T * T * T / 12), k = -m * e / spread;
    const double Mu = fy * (T * H * H / 4 - T * (m + k * e) * (m + k * e) - k * k * T * T * T / 12 + B * F * (H + F) +
                            s2 * s2 * (H / 2 - s2 / 3));
    // The axis stays clear of the flanges and the welds over the whole width.
    ASSERT_LT(std::fabs(m) + std::fabs(k) * std::max(xg, B - xg), H / 2 - s2);
    EXPECT_GT(std::fabs(k), 1);  // steep: the web's eccentric N is balanced across its thickness

    const PlasticInteraction r = plasticInteraction(s, NEd, 0.8 * Mu, 0);
    ASSERT_TRUE(r.carried);
    EXPECT_NEAR(r.MRd, Mu, 1e-7 * Mu);
    EXPECT_NEAR(r.block.Mv, 0, 1e-9 * Mu);
    // y > m + k x compressed: the normal (-k, 1) / |(-k, 1)|.
    EXPECT_NEAR(r.axis.angle, std::atan2(-k, 1), 1e-9);
    EXPECT_NEAR(r.axis.offset, m / std::hypot(1, k), 1e-6);
    EXPECT_NEAR(r.utilisation, 0.8, 1e-7);
}

TEST(PlasticInteraction, BeyondTheSquashLoadNothingIsCarried) {
    const PlasticSection s = sectionOf(doublySymmetricI());
    for (double NEd : {1.0001 * s.squashLoad, -1.0001 * s.squashLoad}) {
        const PlasticInteraction r = plasticInteraction(s, NEd, 1e6, 0);
        EXPECT_FALSE(r.carried);
        EXPECT_TRUE(std::isinf(r.utilisation));
    }
    const PlasticInteraction none = plasticInteraction(s, 0.3 * s.squashLoad, 0, 0);
    EXPECT_TRUE(none.carried);
    EXPECT_EQ(none.utilisation, 0);
}

// Two plates b x h stacked, the lower one at half the strength: at
// N = 1.4 s b h every block has a positive Mu. With the tension strip at the
// bottom (0.1 h deep) Mu = 0.345 s b h^2, at the top (0.05 h) 0.1525 s b h^2:
// a moment along +Mu passes between the two only.
TEST(PlasticInteraction, UnequalStrengthsCarryLargeAxialForceOnlyWithAMoment) {
    const double b = 100, h = 40, s = 300;
    section::SectionOutline outline;
    outline.plateCount = 2;
    outline.plates[0] = section::makePlate(0, 0, b, h);
    outline.plates[1] = section::makePlate(0, -h, b, 0);
    ElementStrengths strengths;
    strengths.plates = {s, s / 2, 0, 0};
    const PlasticSection section = plasticSection(outline, {.xg = b / 2, .yg = 0, .alpha = 0}, strengths);
    const double NEd = 1.4 * s * b * h, most = 0.345 * s * b * h * h, least = 0.1525 * s * b * h * h;
    struct Case {
        const char* what;
        double MuEd;
        bool carried;
        double utilisation;
    };
    const Case cases[] = {
        {"between the two", 0.2 * s * b * h * h, true, 0.2 * s * b * h * h / most},
        {"short of the least", 0.1 * s * b * h * h, false, least / (0.1 * s * b * h * h)},
        {"beyond the most", 0.4 * s * b * h * h, true, 0.4 * s * b * h * h / most},
        {"the other way", -0.1 * s * b * h * h, false, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlasticInteraction r = plasticInteraction(section, NEd, c.MuEd, 0);
        EXPECT_EQ(r.carried, c.carried);
        if (std::isinf(c.utilisation))
            EXPECT_TRUE(std::isinf(r.utilisation));
        else
            EXPECT_NEAR(r.utilisation, c.utilisation, 1e-9);
    }
    EXPECT_NEAR(plasticInteraction(section, NEd, 1, 0).leastMRd, least, 1e-6 * least);
    // At a small N the origin is inside: no least moment.
    EXPECT_EQ(plasticInteraction(section, 0.2 * NEd, 1, 0).leastMRd, 0);
}

// Bi-axial bending of a mono-symmetric I: the block found carries NEd and
// its moment points along the one asked, and a tenth more moment fails.
TEST(PlasticInteraction, MonoSymmetricIBiaxial) {
    const Profile p = make(4, {{D::B, 400}, {D::F, 25}, {D::C, 250}, {D::S, 15}, {D::H, 600}, {D::T, 10}});
    const PlasticSection s = sectionOf(p);
    for (double n : {-0.6, -0.2, 0.0, 0.3, 0.7}) {
        for (double direction : {0.0, 0.5, 1.5, 2.5, 3.0, 4.0, 5.5}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " direction " << direction);
            const double NEd = n * s.squashLoad;
            const double MuEd = 1e8 * std::cos(direction), MvEd = 1e8 * std::sin(direction);
            const PlasticInteraction r = plasticInteraction(s, NEd, MuEd, MvEd);
            ASSERT_TRUE(r.carried);
            EXPECT_NEAR(r.block.N, NEd, 1e-9 * s.squashLoad);
            EXPECT_NEAR(r.block.Mu * MvEd - r.block.Mv * MuEd, 0, 1e-9 * r.MRd * 1e8);
            const PlasticInteraction beyond =
                plasticInteraction(s, NEd, MuEd * r.MRd / 1e8 * 1.1, MvEd * r.MRd / 1e8 * 1.1);
            EXPECT_NEAR(beyond.utilisation, 1.1, 1e-7);
        }
    }
}

// 6.2.9.2 on the I: the top corners carry N / A + M (h / 2) / Iu; with Mv
// the channel's flange tips (+u) are compressed by a positive Mv.
TEST(ElasticInteraction, LargestCornerStress) {
    const Profile i = doublySymmetricI();
    const PlasticSection s = sectionOf(i);
    const ElasticSection e{i.property(P::A), i.property(P::Iu), i.property(P::Iv)};
    const double NEd = 1.5e6, Mu = 400e6;
    EXPECT_NEAR(elasticInteraction(s, e, NEd, Mu, 0), (NEd / e.A + Mu * 220 / e.Iu) / fy, 1e-9);
    EXPECT_NEAR(elasticInteraction(s, e, -NEd, Mu, 0), (NEd / e.A + Mu * 220 / e.Iu) / fy, 1e-9);

    const Profile c = make(5, {{D::B, 100}, {D::F, 12}, {D::H, 300}, {D::T, 10}});
    const PlasticSection cs = sectionOf(c);
    const ElasticSection ce{c.property(P::A), c.property(P::Iu), c.property(P::Iv)};
    const double xg = c.property(P::Xg), Mv = 10e6;
    const double tips = 100 - xg, back = -xg;
    EXPECT_NEAR(elasticInteraction(cs, ce, NEd / 10, 0, Mv), (NEd / 10 / ce.A + Mv * tips / ce.Iv) / fy, 1e-9);
    // Under -Mv the back is compressed, but the tips' tension is the larger.
    const double backStress = NEd / 10 / ce.A - Mv * back / ce.Iv, tipStress = NEd / 10 / ce.A - Mv * tips / ce.Iv;
    ASSERT_GT(backStress, 0);
    ASSERT_GT(-tipStress, backStress);
    EXPECT_NEAR(elasticInteraction(cs, ce, NEd / 10, 0, -Mv), -tipStress / fy, 1e-9);
    EXPECT_NEAR(elasticStress(ce, 0, 0, Mv, tips, 0), Mv * tips / ce.Iv, 1e-9);
}

// (6.44) by hand: Aeff 10 000, eNv = +20 (the centroid moved towards +v),
// NEd 1 MN, Mu 100 kN m: dMu = -20 kN m, total 80 kN m on Weff,u+ = 1e6:
// 1e6 / 3.55e6 + 80e6 / 355e6 = 0.2817 + 0.2254. Under -100 kN m the total
// is -120 kN m on Weff,u- = 0.8e6: 0.2817 + 0.4225.
TEST(EffectiveInteraction, ShiftOfTheCentroidBySign) {
    const EffectiveInteractionSection e{
        .Aeff = 10000, .eNu = 0, .eNv = 20, .WeffU = {1e6, 0.8e6}, .WeffV = {0.5e6, 0.5e6}, .strength = fy};
    const EffectiveInteraction sagging = effectiveInteraction(e, 1e6, 100e6, 0);
    EXPECT_DOUBLE_EQ(sagging.MuTotal, 80e6);
    EXPECT_NEAR(sagging.utilisation, 1e6 / 3.55e6 + 80e6 / 355e6, 1e-12);
    const EffectiveInteraction hogging = effectiveInteraction(e, 1e6, -100e6, 0);
    EXPECT_DOUBLE_EQ(hogging.MuTotal, -120e6);
    EXPECT_NEAR(hogging.utilisation, 1e6 / 3.55e6 + 120e6 / (0.8e6 * fy), 1e-12);
    // A tension shifts nothing and counts by its size.
    const EffectiveInteraction tension = effectiveInteraction(e, -1e6, 100e6, 5e6);
    EXPECT_DOUBLE_EQ(tension.MuTotal, 100e6);
    EXPECT_NEAR(tension.utilisation, 1e6 / 3.55e6 + 100e6 / 355e6 + 5e6 / (0.5e6 * fy), 1e-12);
}

}  // namespace
}  // namespace lomi::classify
