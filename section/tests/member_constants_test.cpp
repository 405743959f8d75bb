#include "section/member_constants.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "section/midline.h"
#include "section/tests/test_support.h"

namespace lomi::section {
namespace {

using namespace testing;

void expectRelative(double actual, double expected, double relative, const char* what) {
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << what;
}

// Moving the pole adds a linear function of x and y to ω, normalising a
// constant: so Iw is what is left of any pole's ω after its least-squares
// fit by 1, x and y over the area. Here for an I with the web anywhere, its
// ω about the lower web-to-flange joint (only the top flange is off the
// pole's lines), integrated in strips.
double leastSquaresWarping(const DimensionSet& d) {
    const double H = d.get(D::H), T = d.get(D::T), B = d.get(D::B), F = d.get(D::F);
    const double C = d.get(D::C), S = d.get(D::S), W = d.get(D::W), X = d.get(D::X);
    const double webX = X + T / 2, bottomY = S / 2, topY = S + H + F / 2;
    std::array<std::array<double, 3>, 3> normal{};
    std::array<double, 3> products{};
    double squares = 0;
    const auto add = [&](double x, double y, double area, double omega) {
        const std::array<double, 3> basis{1, x, y};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) normal[i][j] += area * basis[i] * basis[j];
            products[i] += area * basis[i] * omega;
        }
        squares += area * omega * omega;
    };
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double f = (i + 0.5) / n;
        const double x = X - W + f * B;
        add(x, topY, F * B / n, -(topY - bottomY) * (x - webX));
        add(f * C, bottomY, S * C / n, 0);
        add(webX, bottomY + f * (topY - bottomY), T * (topY - bottomY) / n, 0);
    }
    // The fit c solves N·c = p by elimination; what it explains is c·p.
    std::array<std::array<double, 3>, 3> m = normal;
    std::array<double, 3> c = products;
    for (int k = 0; k < 3; ++k)
        for (int i = k + 1; i < 3; ++i) {
            const double factor = m[i][k] / m[k][k];
            for (int j = k; j < 3; ++j) m[i][j] -= factor * m[k][j];
            c[i] -= factor * c[k];
        }
    for (int k = 2; k >= 0; --k) {
        for (int j = k + 1; j < 3; ++j) c[k] -= m[k][j] * c[j];
        c[k] /= m[k][k];
    }
    return squares - (c[0] * products[0] + c[1] * products[1] + c[2] * products[2]);
}

// The midline integration against the closed forms of thin-walled theory
// (ECCS, Trahair): flange second moments If = t·b³/12, hs between the
// flanges' midlines, a channel's b from the web's midline to the tip.
TEST(MidlineWarping, AgreesWithTheClosedForms) {
    {
        SCOPED_TRACE("doubly symmetric I: If·hs²/2");
        const DimensionSet d =
            dimensionsOf(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}});
        const double flange = 15.0 * 300 * 300 * 300 / 12, hs = 1015;
        const SectorialProperties s = sectorialProperties(midlineModel(d));
        ASSERT_TRUE(s.found);
        expectRelative(s.midlineWarping, flange * hs * hs / 2, 1e-6, "Iw");
        EXPECT_NEAR(s.shearCentre.y, 15 + 500, 1e-9);
    }
    {
        SCOPED_TRACE("mono-symmetric I: hs²·If1·If2/(If1 + If2)");
        const DimensionSet d =
            dimensionsOf(4, {{D::B, 400}, {D::F, 25}, {D::C, 250}, {D::S, 15}, {D::H, 1200}, {D::T, 8}});
        const double top = 25.0 * 400 * 400 * 400 / 12, bottom = 15.0 * 250 * 250 * 250 / 12, hs = 1200 + 12.5 + 7.5;
        const SectorialProperties s = sectorialProperties(midlineModel(d));
        ASSERT_TRUE(s.found);
        expectRelative(s.midlineWarping, hs * hs * top * bottom / (top + bottom), 1e-6, "Iw");
        // The shear centre divides hs in the inverse ratio of the flanges.
        EXPECT_NEAR(s.shearCentre.y, 7.5 + hs * top / (top + bottom), 1e-9 * hs);
    }
    {
        SCOPED_TRACE("channel: tf·b³·h²/12 · (3b·tf + 2h·tw)/(6b·tf + h·tw)");
        const double b = 100, h = 300, tf = 10, tw = 6;
        MidlineModel channel;
        channel.nodeCount = 4;
        channel.nodes = {{{0, 0}, {0, h}, {b, h}, {b, 0}}};
        channel.wallCount = 3;
        channel.walls = {{{.from = 0, .to = 1, .thickness = tw},
                          {.from = 1, .to = 2, .thickness = tf},
                          {.from = 0, .to = 3, .thickness = tf}}};
        const SectorialProperties s = sectorialProperties(channel);
        ASSERT_TRUE(s.found);
        expectRelative(s.midlineWarping,
                       tf * b * b * b * h * h / 12 * (3 * b * tf + 2 * h * tw) / (6 * b * tf + h * tw), 1e-6, "Iw");
        // The shear centre lies behind the web by 3b²tf/(6b·tf + h·tw).
        EXPECT_NEAR(s.shearCentre.x, -3 * b * b * tf / (6 * b * tf + h * tw), 1e-9 * b);
        EXPECT_NEAR(s.shearCentre.y, h / 2, 1e-9 * h);
    }
    {
        SCOPED_TRACE("I with the web off centre on unequal flanges: the least-squares residual");
        const DimensionSet d = dimensionsOf(
            6, {{D::B, 300}, {D::F, 16}, {D::C, 220}, {D::S, 12}, {D::H, 600}, {D::T, 8}, {D::W, 40}, {D::X, 150}});
        const SectorialProperties s = sectorialProperties(midlineModel(d));
        ASSERT_TRUE(s.found);
        expectRelative(s.midlineWarping, leastSquaresWarping(d), 1e-6, "Iw");
    }
    {
        // By hand: ω̄ runs from 0 at the walls' middles to
        // bh/4 · (h·tf − b·tw)/(b·tw + h·tf) at the corners, so Iw =
        // 2/3 ω̄c² (b·tf + h·tw); warping-free when b/tf = h/tw.
        SCOPED_TRACE("rectangular box: b²h²/24 · (b·tw − h·tf)²·(b·tf + h·tw)/(b·tw + h·tf)²");
        const double b = 390, h = 620, tf = 20, tw = 10;
        MidlineModel box;
        box.nodeCount = 4;
        box.nodes = {{{0, 0}, {b, 0}, {b, h}, {0, h}}};
        box.wallCount = 4;
        box.walls = {{{.from = 0, .to = 1, .thickness = tf, .inCell = true},
                      {.from = 1, .to = 2, .thickness = tw, .inCell = true},
                      {.from = 2, .to = 3, .thickness = tf, .inCell = true},
                      {.from = 3, .to = 0, .thickness = tw, .inCell = true}}};
        box.closed = true;
        const SectorialProperties s = sectorialProperties(box);
        ASSERT_TRUE(s.found);
        const double skew = b * tw - h * tf;
        const double sum = b * tw + h * tf;
        expectRelative(s.midlineWarping, b * b * h * h / 24 * skew * skew * (b * tf + h * tw) / (sum * sum), 1e-6,
                       "Iw");
        expectRelative(cellTorsionConstant(box), 4 * b * b * h * h / (2 * b / tf + 2 * h / tw), 1e-12, "It");
    }
}

// The whole Iw of a profile: the midline part and each plate's own
// thickness term, t³/12 ∫q² ds (b³t³/144 for a plate about its middle,
// h³t³/36 about its end).
TEST(MemberConstants, WarpingConstantOfWholeSections) {
    struct Case {
        const char* what;
        ProfileType type;
        DimensionSet dimensions;
        double expected, relative;
    };
    const double teeFlange = 200, teeF = 20, teeStem = 300 + 10, teeT = 12;
    const Case cases[] = {
        {"I 1000 x 6 / 300 x 15", 4,
         dimensionsOf(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}, {D::Throat, 0}}),
         1.7388e13, 5e-5},
        {"mono-symmetric I 1200 x 8, 400 x 25 over 250 x 15", 4,
         dimensionsOf(4, {{D::B, 400}, {D::F, 25}, {D::C, 250}, {D::S, 15}, {D::H, 1200}, {D::T, 8}, {D::Throat, 0}}),
         2.5381e13, 5e-5},
        {"T: tf³b³/144 + tw³h³/36", 2, dimensionsOf(2, {{D::B, teeFlange}, {D::F, teeF}, {D::H, 300}, {D::T, teeT}}),
         std::pow(teeF * teeFlange, 3) / 144 + std::pow(teeT * teeStem, 3) / 36, 1e-9},
        // The legs meet at the web's midline: the flange reaches T/2 behind it.
        {"angle: t³/36 (b1³ + b2³) of each leg about the corner", 1,
         dimensionsOf(1, {{D::B, 150}, {D::F, 10}, {D::H, 200}, {D::T, 10}}),
         std::pow(10.0, 3) / 36 * (std::pow(145.0, 3) + std::pow(5.0, 3)) + std::pow(10.0, 3) / 36 * std::pow(205.0, 3),
         1e-9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Computed c = compute(k.type, k.dimensions);
        ASSERT_EQ(c.status, statusOk);
        expectRelative(memberConstants(k.dimensions, c.record).warpingConstant, k.expected, k.relative, "Iw");
    }
}

// --- Independent Wagner coefficients: the section's rectangles integrated
// exactly about their own centroid, the shear centre of thin-walled theory.

struct Rectangle {
    double left, bottom, right, top;
};

struct ExactSection {
    double area = 0, centroidX = 0, centroidY = 0, ix = 0, iy = 0;
    double cubicAlongY = 0;  // ∫ y (x² + y²) dA about the centroid
};

ExactSection exactSection(std::initializer_list<Rectangle> rectangles) {
    ExactSection s;
    for (const Rectangle& r : rectangles) {
        const double a = (r.right - r.left) * (r.top - r.bottom);
        s.area += a;
        s.centroidX += a * (r.left + r.right) / 2;
        s.centroidY += a * (r.bottom + r.top) / 2;
    }
    s.centroidX /= s.area;
    s.centroidY /= s.area;
    for (const Rectangle& r : rectangles) {
        const double x1 = r.left - s.centroidX, x2 = r.right - s.centroidX;
        const double y1 = r.bottom - s.centroidY, y2 = r.top - s.centroidY;
        const auto power = [](double a, double b, int n) { return (std::pow(b, n) - std::pow(a, n)) / n; };
        s.ix += power(x1, x2, 1) * power(y1, y2, 3);
        s.iy += power(x1, x2, 3) * power(y1, y2, 1);
        s.cubicAlongY += power(x1, x2, 3) * power(y1, y2, 2) + power(x1, x2, 1) * power(y1, y2, 4);
    }
    return s;
}

// A welded I without welds, web centred: its zj for bending about the
// horizontal axis with the top compressed, zs − ∫z(y² + z²)dA / (2Iy), the
// shear centre dividing hs in the inverse ratio of the flanges' If.
double closedFormWagner(double B, double F, double C, double S, double H, double T) {
    const ExactSection s =
        exactSection({{-C / 2, 0, C / 2, S}, {-T / 2, S, T / 2, S + H}, {-B / 2, S + H, B / 2, S + H + F}});
    const double top = F * B * B * B, bottom = S * C * C * C, hs = H + (F + S) / 2;
    const double shearCentreY = S / 2 + hs * top / (top + bottom);
    return shearCentreY - s.centroidY - s.cubicAlongY / (2 * s.ix);
}

TEST(MemberConstants, WagnerCoefficientOfMonoSymmetricSections) {
    struct Case {
        const char* what;
        ProfileType type;
        DimensionSet dimensions;
        double expected;
    };
    const Case cases[] = {
        {"larger flange on top: positive", 4,
         dimensionsOf(4, {{D::B, 400}, {D::F, 25}, {D::C, 250}, {D::S, 15}, {D::H, 1200}, {D::T, 8}, {D::Throat, 0}}),
         closedFormWagner(400, 25, 250, 15, 1200, 8)},
        {"larger flange below: negative", 4,
         dimensionsOf(4, {{D::B, 250}, {D::F, 15}, {D::C, 400}, {D::S, 25}, {D::H, 1200}, {D::T, 8}, {D::Throat, 0}}),
         closedFormWagner(250, 15, 400, 25, 1200, 8)},
        {"equal flanges: none", 4,
         dimensionsOf(4, {{D::B, 300}, {D::F, 15}, {D::C, 300}, {D::S, 15}, {D::H, 1000}, {D::T, 6}, {D::Throat, 4}}),
         0},
        // A T is the I with a bottom flange of no width.
        {"T, flange on top", 2, dimensionsOf(2, {{D::B, 200}, {D::F, 20}, {D::H, 300}, {D::T, 12}, {D::Throat, 0}}),
         closedFormWagner(200, 20, 0, 0, 300, 12)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Computed c = compute(k.type, k.dimensions);
        ASSERT_EQ(c.status, statusOk);
        const MemberConstants m = memberConstants(k.dimensions, c.record);
        // The record's shear centre, from the stored Iu and Iv, lies within
        // a few hundredths of a millimetre of the thin-walled one.
        EXPECT_NEAR(m.wagnerU, k.expected, 0.05) << "zj";
        EXPECT_EQ(m.wagnerV, 0) << "symmetric about v";
    }
    ASSERT_GT(closedFormWagner(400, 25, 250, 15, 1200, 8), 400);  // the table's first case is no small number
}

// The channel is symmetric about u: bent about u it has no zj; bent about v
// with its flanges' tips compressed it has one, of the sign of u0 (the shear
// centre behind the web, on the −u side).
TEST(MemberConstants, ChannelHasItsWagnerCoefficientAboutTheWeakAxis) {
    const DimensionSet d = dimensionsOf(5, {{D::B, 100}, {D::F, 10}, {D::H, 300}, {D::T, 6}, {D::Throat, 0}});
    const Computed c = compute(5, d);
    ASSERT_EQ(c.status, statusOk);
    const MemberConstants m = memberConstants(d, c.record);
    EXPECT_EQ(m.wagnerU, 0);
    EXPECT_LT(m.wagnerV, m.shearCentreU);
    EXPECT_LT(m.shearCentreU, 0);
}

TEST(MemberConstants, TorsionShearCentreAndPolarRadius) {
    {
        SCOPED_TRACE("T: the shear centre where the midlines cross");
        const double B = 200, F = 20, H = 300, T = 12;
        const DimensionSet d = dimensionsOf(2, {{D::B, B}, {D::F, F}, {D::H, H}, {D::T, T}, {D::Throat, 0}});
        const Computed c = compute(2, d);
        ASSERT_EQ(c.status, statusOk);
        const MemberConstants m = memberConstants(d, c.record);
        const ExactSection s = exactSection({{-T / 2, 0, T / 2, H}, {-B / 2, H, B / 2, H + F}});
        const double v0 = H + F / 2 - s.centroidY;
        EXPECT_NEAR(m.shearCentreV, v0, 1e-4);
        EXPECT_NEAR(m.shearCentreU, 0, 1e-4);
        expectRelative(m.polarRadiusSquared, (s.ix + s.iy) / s.area + v0 * v0, 1e-6, "i0²");
        EXPECT_NEAR(m.shearCentreToTop, F / 2, 1e-4);
        EXPECT_NEAR(m.shearCentreToBottom, H + F / 2, 1e-4);
        expectRelative(m.torsionConstant, (B * F * F * F + H * T * T * T) / 3, 1e-12, "It");
    }
    {
        SCOPED_TRACE("box with outstands: Bredt on the midline cell plus b·t³/3 of the four outstands");
        const double B = 500, F = 20, C = 400, S = 12, H = 600, T = 10, Z = 250;
        const DimensionSet d = dimensionsOf(
            8, {{D::B, B}, {D::F, F}, {D::C, C}, {D::S, S}, {D::H, H}, {D::T, T}, {D::Z, Z}, {D::Throat, 5}});
        const Computed c = compute(8, d);
        ASSERT_EQ(c.status, statusOk);
        const double bm = Z + T, hm = H + (F + S) / 2;
        const double bredt = 4 * bm * hm * bm * hm / (2 * hm / T + bm / F + bm / S);
        const double outstands = (B - Z - 2 * T) * F * F * F / 3 + (C - Z - 2 * T) * S * S * S / 3;
        expectRelative(memberConstants(d, c.record).torsionConstant, bredt + outstands, 1e-12, "It");
    }
}

// Every type, the open box too, gives constants a member check can use.
TEST(MemberConstants, EveryTypeGivesUsableConstants) {
    const std::pair<Dimension, double> typed[] = {{D::B, 300}, {D::F, 20}, {D::C, 250}, {D::S, 15}, {D::H, 400},
                                                  {D::T, 10},  {D::L, 12}, {D::W, 60},  {D::X, 20}, {D::Z, 200}};
    struct Case {
        ProfileType type;
        bool withoutBottomFlange;
    };
    for (const Case& k : {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, false}, Case{5, false},
                          Case{6, false}, Case{7, false}, Case{8, false}, Case{9, false}, Case{8, true}}) {
        const ProfileType type = k.type;
        DimensionSet d = makeDimensionSet(familyOf(type));
        for (Dimension dimension : enteredDimensions(type))
            for (const auto& [label, value] : typed)
                if (label == dimension) d.set(dimension, value);
        if (k.withoutBottomFlange) d.set(D::S, 0);
        applyDerivedDimensions(type, d);
        d.set(D::Throat, k.withoutBottomFlange ? 0 : 5);
        SCOPED_TRACE("type " + std::to_string(type) + (k.withoutBottomFlange ? " without bottom flange" : ""));
        const Computed c = compute(type, d);
        ASSERT_EQ(c.status, statusOk);
        const MemberConstants m = memberConstants(d, c.record);
        EXPECT_GT(m.warpingConstant, 0);
        EXPECT_GT(m.torsionConstant, 0);
        EXPECT_TRUE(std::isfinite(m.wagnerU) && std::isfinite(m.wagnerV));
        const double iu = c[P::iu], iv = c[P::iv];
        EXPECT_GE(m.polarRadiusSquared, (iu * iu + iv * iv) * (1 - 1e-6));
        EXPECT_NEAR(m.shearCentreToTop + m.shearCentreToBottom, c[P::H], 1e-4 * c[P::H]);
        EXPECT_NEAR(std::hypot(m.shearCentreU, m.shearCentreV), std::hypot(c[P::xcT], c[P::ycT]), 1e-4);
    }
}

}  // namespace
}  // namespace lomi::section
