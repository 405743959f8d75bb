#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "section/midline.h"
#include "section/tests/test_support.h"

namespace lomi::section {
namespace {

using namespace testing;

// A fillet of throat a has legs of sqrt(2) a and a face of 2 a. In the surface formulas below,
// sqrt(2) a (sqrt(2) - 2) is therefore the net change of one weld: its face is gained and two legs
// are covered.
const double sqrtOfTwo = std::sqrt(2.0);

// Relative comparison for values stored in single precision.
void expectClose(double actual, double expected, const char* what, double relative = 2e-6) {
    // The tolerance is relative only for magnitudes above 1. An expected 3250 may be off by
    // 0.0065, while a surface of 0.53 gets the full 2e-6 as an absolute margin.
    EXPECT_NEAR(actual, expected, relative * std::max(1.0, std::fabs(expected))) << what;
}

// --- Independent plastic moduli: integrate |distance from the equal-area
// axis| over the plates of the outline. The axis is placed by the plates
// alone, as the rules place it, and each weld adds its area times the
// distance of its centroid from that axis (the welds of the rows below lie
// wholly on one side of it).

struct Band {
    double from, to, width;  // extent along the bending direction, width across
};

struct Lump {
    double at, area;  // centroid along the bending direction, area
};

// The antiderivative of |t - axis| is continuous through the axis, so a plate that straddles it
// needs no splitting. From 0 to 10 with the axis at 4 this gives 36/2 + 16/2 = 26.
double integrateAbs(double from, double to, double axis) {
    auto primitive = [axis](double t) { return (t - axis) * std::fabs(t - axis) / 2; };
    return primitive(to) - primitive(from);
}

double plasticModulus(const std::vector<Band>& bands, const std::vector<Lump>& lumps) {
    double total = 0, low = 1e300, high = -1e300;
    for (const Band& b : bands) {
        total += (b.to - b.from) * b.width;
        low = std::min(low, b.from);
        high = std::max(high, b.to);
    }
    // Bisection for the height with half the plate area below it. That area never decreases with
    // height, so the half interval kept still holds the axis, and 200 halvings go well past the
    // resolution of a double.
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        double below = 0;
        // The clamp counts the part of a band that lies under mid: nothing for a band above it,
        // the full extent for one wholly below.
        for (const Band& b : bands) below += std::clamp(mid - b.from, 0.0, b.to - b.from) * b.width;
        (below < total / 2 ? low : high) = mid;
    }
    double modulus = 0;
    for (const Band& b : bands) modulus += b.width * integrateAbs(b.from, b.to, low);
    for (const Lump& l : lumps) modulus += l.area * std::fabs(l.at - low);
    return modulus;
}

// Corners 0 and 2 are taken as the lower left and upper right of an axis-parallel rectangle.
// Corner 2 must not lie below or left of corner 0, or the extents turn negative and the clamp in
// plasticModulus gets reversed bounds. A plate of zero thickness is harmless here, as it adds
// neither area nor modulus.
std::vector<Band> bands(const SectionOutline& outline, bool horizontalAxis) {
    std::vector<Band> out;
    for (std::size_t i = 0; i < outline.plateCount; ++i) {
        const Plate& p = outline.plates[i];
        const double x0 = p.x[0], x1 = p.x[2], y0 = p.y[0], y1 = p.y[2];
        if (horizontalAxis)
            out.push_back({y0, y1, x1 - x0});
        else
            out.push_back({x0, x1, y1 - y0});
    }
    return out;
}

std::vector<Lump> lumps(const SectionOutline& outline, bool horizontalAxis) {
    std::vector<Lump> out;
    for (std::size_t i = 0; i < outline.weldCount; ++i) {
        const FilletWeld& w = outline.welds[i];
        // Half the cross product of two edges. The absolute value makes the corner order
        // irrelevant, which matters because welds on opposite sides may run round in opposite
        // senses.
        const double area =
            std::fabs((w.x[1] - w.x[0]) * (w.y[2] - w.y[0]) - (w.x[2] - w.x[0]) * (w.y[1] - w.y[0])) / 2;
        if (area == 0) continue;  // an absent weld
        // The direction must be picked as in bands(), or the weld centroids would be measured
        // against an axis from the other direction.
        const auto& along = horizontalAxis ? w.y : w.x;
        out.push_back({(along[0] + along[1] + along[2]) / 3, area});
    }
    return out;
}

// Usable only where the computation provides plastic moduli. A section that gets 0 for them, such
// as one with an off-centre web, would fail here, since the integration still finds a positive
// value. Callers assert the status first.
void expectPlasticModuliByIntegration(const Computed& c) {
    expectClose(c[P::Wplx], plasticModulus(bands(c.outline, true), lumps(c.outline, true)), "Wplx");
    expectClose(c[P::Wply], plasticModulus(bands(c.outline, false), lumps(c.outline, false)), "Wply");
}

// --- Independent shear centre of a P3 profile from thin-walled theory: the
// mid-line model, sectorial coordinate about the lower web-to-flange joint,
// and the pole at which both sectorial products vanish.
struct Point {
    double x, y;
};

Point thinWalledShearCentre(const DimensionSet& d) {
    const double H = d.get(D::H), T = d.get(D::T), B = d.get(D::B), F = d.get(D::F);
    const double C = d.get(D::C), S = d.get(D::S), W = d.get(D::W), X = d.get(D::X);
    // The origin is the lower left corner of the bottom flange, and X and W are the web's
    // distances from the left edges of the bottom and top flange. With X = 150, T = 6 and W = 40
    // the web line is at 153 and the top flange starts at 110. Welds are not modelled, so the
    // cases compared with this use a throat of 0.
    const double webX = X + T / 2, bottomY = S / 2, topY = S + H + F / 2;
    struct Element {
        double x, y, area, omega;
    };
    std::vector<Element> elements;
    // Each plate becomes 4000 slices along its mid-line, sampled at their centres. This captures
    // the bending stiffness along the plate and leaves out the small part across its thickness, as
    // the thin-walled model does.
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const double f = (i + 0.5) / n;
        const double xt = X - W + f * B;  // top flange, the only part off the pole lines
        // Seen from the lower joint, the bottom flange and the web run straight through the pole,
        // so they sweep no area and their omega is 0. The top flange lies at a constant distance
        // from the pole, so its omega grows linearly with the distance from the web.
        elements.push_back({xt, topY, F * B / n, -(topY - bottomY) * (xt - webX)});
        elements.push_back({0 + f * C, bottomY, S * C / n, 0});
        elements.push_back({webX, bottomY + f * (topY - bottomY), T * (topY - bottomY) / n, 0});
    }
    double area = 0, sx = 0, sy = 0;
    for (const Element& e : elements) {
        area += e.area;
        sx += e.area * e.x;
        sy += e.area * e.y;
    }
    const double xc = sx / area, yc = sy / area;
    double ixx = 0, iyy = 0, ixy = 0, iwx = 0, iwy = 0;
    for (const Element& e : elements) {
        // Because u and v are measured from the centroid, adding a constant to omega would change
        // neither iwx nor iwy. The starting point of omega is therefore free and needs no
        // normalising.
        const double u = e.x - xc, v = e.y - yc;
        ixx += e.area * v * v;
        iyy += e.area * u * u;
        ixy += e.area * u * v;
        iwx += e.area * e.omega * v;
        iwy += e.area * e.omega * u;
    }
    // Moving the pole changes omega linearly in u and v, so the two conditions form a 2 x 2
    // system, solved here by determinants. With ixy = 0 it reduces to shifts of iwx / ixx and -iwy
    // / iyy from the lower joint.
    const double det = ixx * iyy - ixy * ixy;
    return {webX + (iyy * iwx - ixy * iwy) / det, bottomY + (ixy * iwx - ixx * iwy) / det};
}

// --- Independent shear centre of a closed box symmetric about the vertical
// axis, by its shear flow: a horizontal shear through the shear centre
// bends the midline model about the vertical axis (x from that axis), the
// open flow dq/ds = −t·x runs from the outstands' free tips and from a cut
// at the middle of the top flange, a constant closing flow makes the cell's
// twist ∮q/t ds vanish, and the flow's moment about a point on the axis
// places the resultant. Any factor of the flow cancels in the height.
double closedBoxShearCentreByShearFlow(const DimensionSet& d) {
    const double H = d.get(D::H), T = d.get(D::T), B = d.get(D::B), F = d.get(D::F);
    const double C = d.get(D::C), S = d.get(D::S), Z = d.get(D::Z);
    const double web = (Z + T) / 2;  // half the distance between the webs' midlines
    const double topY = S + H + F / 2, bottomY = S / 2;
    struct Wall {
        Point from, to;
        double thickness;
    };
    const int n = 4000;
    double moment = 0, force = 0;  // about (0, bottomY), and along x
    // Runs the flow along a wall from `start`; returns it at the wall's end
    // and adds ∮q/t ds of the wall to `twist`.
    const auto run = [&](const Wall& w, double start, double& twist) {
        const double length = std::hypot(w.to.x - w.from.x, w.to.y - w.from.y);
        const double tx = (w.to.x - w.from.x) / length, ty = (w.to.y - w.from.y) / length;
        const double ds = length / n;
        double q = start;
        for (int i = 0; i < n; ++i) {
            const double x = w.from.x + (i + 0.5) * ds * tx, y = w.from.y + (i + 0.5) * ds * ty;
            const double next = q - w.thickness * x * ds;
            const double mean = (q + next) / 2;
            twist += mean / w.thickness * ds;
            force += mean * tx * ds;
            moment += mean * (x * ty - (y - bottomY) * tx) * ds;
            q = next;
        }
        return q;
    };
    double ignored = 0;
    const Wall outstands[4] = {{{-B / 2, topY}, {-web, topY}, F},
                               {{B / 2, topY}, {web, topY}, F},
                               {{-C / 2, bottomY}, {-web, bottomY}, S},
                               {{C / 2, bottomY}, {web, bottomY}, S}};
    double arriving[4];
    for (int i = 0; i < 4; ++i) arriving[i] = run(outstands[i], 0, ignored);
    // Round the cell from the cut, counter-clockwise: the top flange to the
    // left, down the left web, along the bottom, up the right web, back.
    const Wall cell[5] = {{{0, topY}, {-web, topY}, F},
                          {{-web, topY}, {-web, bottomY}, T},
                          {{-web, bottomY}, {web, bottomY}, S},
                          {{web, bottomY}, {web, topY}, T},
                          {{web, topY}, {0, topY}, F}};
    // Each outstand's flow arrives at its corner and goes on into the wall
    // that leaves the corner.
    const double joining[5] = {0, arriving[0], arriving[2], arriving[3], arriving[1]};
    const auto openFlowRound = [&](double closing, double& twist) {
        double q = closing;
        for (int i = 0; i < 5; ++i) q = run(cell[i], q + joining[i], twist);
    };
    // The flow is linear in the closing flow: two runs give its value.
    double twistOpen = 0, twistUnit = 0;
    const double savedMoment = moment, savedForce = force;
    openFlowRound(0, twistOpen);
    moment = savedMoment;
    force = savedForce;
    openFlowRound(1, twistUnit);
    const double closing = -twistOpen / (twistUnit - twistOpen);
    moment = savedMoment;
    force = savedForce;
    double twist = 0;
    openFlowRound(closing, twist);
    EXPECT_NEAR(twist, 0, 1e-6 * std::fabs(twistOpen));
    // A force along x at height y has the moment −(y − bottomY)·force.
    return bottomY - moment / force;
}

// ---------------------------------------------------------------------------

TEST(FamilyP3, DoublySymmetricIWithoutWeldsMatchesTextbook) {
    const double B = 200, F = 20, H = 300, T = 10;
    const Computed c =
        compute(4, dimensionsOf(4, {{D::B, B}, {D::F, F}, {D::C, B}, {D::S, F}, {D::H, H}, {D::T, T}, {D::Throat, 0}}));
    ASSERT_EQ(c.status, statusOk);
    // The distance from the centroid to the middle of a flange, 150 + 10 = 160 mm, used for the
    // parallel-axis term and again for the plastic modulus.
    const double flangeArm = H / 2 + F / 2;
    const double ix = T * H * H * H / 12 + 2 * (B * F * F * F / 12 + B * F * flangeArm * flangeArm);
    const double iy = 2 * F * B * B * B / 12 + H * T * T * T / 12;
    expectClose(c[P::A], 2 * B * F + H * T, "A");
    expectClose(c[P::Ix], ix, "Ix");
    expectClose(c[P::Iy], iy, "Iy");
    EXPECT_EQ(c[P::alpha], 0.0f);
    expectClose(c[P::Wu], ix / (H / 2 + F), "Wu");
    expectClose(c[P::Wv], iy / (B / 2), "Wv");
    expectClose(c[P::Wplx], 2 * B * F * flangeArm + T * H * H / 4, "Wplx");
    expectClose(c[P::Wply], 2 * F * B * B / 4 + H * T * T / 4, "Wply");
    expectClose(c[P::It], (2 * B * F * F * F + H * T * T * T) / 3, "It");
    expectClose(c[P::H], H + 2 * F, "H");
    // The full outline in metres: the covered strips T are missing from the inner flange faces
    // only. Here 2 * (190 + 200 + 40 + 300) mm gives 1.46.
    expectClose(c[P::Sl], 2 * ((B - T) + B + 2 * F + H) * 0.001, "Sl");
    expectClose(c[P::p], 0.077 * (2 * B * F + H * T), "p");
    // Equal flanges: the shear centre is the centroid.
    expectClose(c[P::Xg], B / 2, "Xg");
    expectClose(c[P::Yg], H / 2 + F, "Yg");
    expectClose(c[P::XcT], c[P::Xg], "XcT");
    expectClose(c[P::YcT], c[P::Yg], "YcT");
    // XcT and YcT are coordinates in the outline's system, xcT and ycT offsets from the centroid.
    // The offsets are differences of nearly equal numbers, so rounding may leave a small rest and
    // the margin is absolute.
    EXPECT_NEAR(c[P::xcT], 0, 1e-4);
    EXPECT_NEAR(c[P::ycT], 0, 1e-4);
    expectPlasticModuliByIntegration(c);
}

TEST(FamilyP2, TeeWithNeutralAxisInTheFlange) {
    const Computed c = compute(2, dimensionsOf(2, {{D::B, 150}, {D::F, 15}, {D::H, 100}, {D::T, 10}, {D::Throat, 0}}));
    ASSERT_EQ(c.status, statusOk);
    expectClose(c[P::A], 3250, "A");
    expectClose(c[P::Yg], (2250 * 107.5 + 1000 * 50) / 3250.0, "Yg");
    expectClose(c[P::Xg], 75, "Xg");
    expectClose(c[P::XcT], 75, "XcT");
    // The shear centre of a tee sits where the mid-lines of web and flange meet, at 100 + 15/2
    // from the foot of the web. The centroid is at about 89.8, which leaves an offset of about
    // 17.7.
    expectClose(c[P::YcT], 107.5, "YcT");
    expectClose(c[P::ycT], 107.5 - (2250 * 107.5 + 1000 * 50) / 3250.0, "ycT");
    // The equal-area axis lies 3250 / 300 below the top of the flange.
    const double depth = 3250.0 / 300;
    // Half the area, 1625, fills the flange to a depth of 10.83. The three terms are the flange
    // above the axis (8802), the flange below it (1302) and the web with its middle 54.17 away
    // (54167), together about 64271.
    expectClose(c[P::Wplx], 150 * depth * depth / 2 + 150 * (15 - depth) * (15 - depth) / 2 + 1000 * (15 - depth + 50),
                "Wplx");
    expectClose(c[P::Wply], (15 * 150 * 150 + 10 * 10 * 100) / 4.0, "Wply");
    expectClose(c[P::It], (15.0 * 15 * 15 * 150 + 10.0 * 10 * 10 * 100) / 3, "It");
    // T does not appear, because the foot of the web adds the same 10 mm that its root covers on
    // the underside of the flange: 150 + 140 + 30 + 200 + 10 = 530 mm.
    expectClose(c[P::Sl], 2 * (15 + 150 + 100) * 0.001, "Sl");
    expectPlasticModuliByIntegration(c);
}

TEST(FamilyP2, AngleHasOneWeldAndNoPlasticModuli) {
    const double a = 5;
    const Computed c = compute(1, dimensionsOf(1, {{D::B, 150}, {D::F, 15}, {D::H, 100}, {D::T, 10}, {D::Throat, a}}));
    ASSERT_EQ(c.status, statusOk);
    const FilletWeld none{};
    EXPECT_EQ(c.outline.welds[0].x, none.x);  // no room left of a web at W = 0
    EXPECT_EQ(c.outline.welds[0].y, none.y);
    // The leg has to be formed in single precision. EXPECT_DOUBLE_EQ allows only 4 units in the
    // last place of a double, and a leg computed with the double root would miss that by far.
    const double s = std::sqrt(2.0f) * static_cast<float>(a);
    EXPECT_DOUBLE_EQ(c.outline.welds[1].x[1], 10 + s);
    EXPECT_EQ(c[P::Wplx], 0);
    EXPECT_EQ(c[P::Wply], 0);
    // One weld gains a face of 10 mm and covers two legs of 7.07 mm, so the 530 mm outline shrinks
    // by 4.14 mm. In the area below, the triangle with two legs of sqrt(2) a adds exactly a * a =
    // 25.
    expectClose(c[P::Sl], (2 * (15 + 150 + 100) + sqrtOfTwo * a * (sqrtOfTwo - 2)) * 0.001, "Sl");
    expectClose(c[P::A], 3250 + a * a, "A");
}

TEST(FamilyP2, CentredWebOfTypeThreeEqualsTypeTwo) {
    const DimensionSet tee = dimensionsOf(2, {{D::B, 180}, {D::F, 14}, {D::H, 160}, {D::T, 9}, {D::Throat, 5}});
    DimensionSet free = tee;
    free.set(D::W, (180 - 9) / 2.0);
    EXPECT_EQ(compute(3, free).record.properties.values, compute(2, tee).record.properties.values);

    // Typed with one decimal, (B - T)/2 is not exactly W in binary; the web is
    // still centred and the plastic moduli are computed.
    const DimensionSet typed =
        dimensionsOf(3, {{D::B, 100.7}, {D::F, 10}, {D::H, 120}, {D::T, 8.1}, {D::W, 46.3}, {D::Throat, 4}});
    // Guards the premise: if both doubles were equal, the next check would pass without needing a
    // tolerance. Moving W by 0.1 afterwards must already count as off centre and give moduli of 0.
    ASSERT_NE((100.7 - 8.1) / 2, 46.3);
    EXPECT_GT(compute(3, typed)[P::Wplx], 0);
    DimensionSet offCentre = typed;
    offCentre.set(D::W, 46.2);
    EXPECT_EQ(compute(3, offCentre)[P::Wplx], 0);
}

TEST(FamilyP3, ChannelPlasticModuliInFlangesAndInWeb) {
    struct Case {
        double B, F, H, T;
    };
    // A wide flange puts the vertical-bending axis into the flanges, a deep
    // narrow channel into the web.
    for (const Case& k : {Case{100, 10, 200, 8}, Case{40, 6, 400, 10}}) {
        // In the first channel the strip of the web's width holds 8 * 220 = 1760 of the half area
        // 1800, so the vertical axis lies 2 mm further out, in the flanges. In the second, half
        // the area is 2240 against 412 per mm, which puts it 5.4 mm into the 10 mm web.
        const Computed c =
            compute(5, dimensionsOf(5, {{D::B, k.B}, {D::F, k.F}, {D::H, k.H}, {D::T, k.T}, {D::Throat, 0}}));
        ASSERT_EQ(c.status, statusOk);
        expectPlasticModuliByIntegration(c);
        expectClose(c[P::Sl], 2 * ((k.B - k.T) + k.B + 2 * k.F + k.H) * 0.001, "Sl");
    }
}

// Where the plastic axes lie for the I and the channel, and the signs of the
// weld terms on either side of them.
TEST(FamilyP3, PlasticModuliAgreeWithIntegration) {
    struct Case {
        const char* what;
        ProfileType type;
        DimensionSet dimensions;
    };
    const Case cases[] = {
        {"I, axis in the heavy top flange", 4,
         dimensionsOf(4, {{D::B, 400}, {D::F, 30}, {D::C, 150}, {D::S, 10}, {D::H, 300}, {D::T, 8}, {D::Throat, 0}})},
        {"I, axis in the heavy bottom flange", 4,
         dimensionsOf(4, {{D::B, 150}, {D::F, 10}, {D::C, 400}, {D::S, 30}, {D::H, 300}, {D::T, 8}, {D::Throat, 0}})},
        {"welded I, axis in the web", 4,
         dimensionsOf(4, {{D::B, 200}, {D::F, 15}, {D::C, 250}, {D::S, 15}, {D::H, 400}, {D::T, 10}, {D::Throat, 5}})},
        {"welded I, axis in the top flange", 4,
         dimensionsOf(4, {{D::B, 400}, {D::F, 30}, {D::C, 150}, {D::S, 10}, {D::H, 300}, {D::T, 8}, {D::Throat, 6}})},
        {"welded I, axis in the bottom flange", 4,
         dimensionsOf(4, {{D::B, 150}, {D::F, 10}, {D::C, 400}, {D::S, 30}, {D::H, 300}, {D::T, 8}, {D::Throat, 4}})},
        // B F = T H + S C: the axis is the underside of the top flange, where
        // the top welds hang below it.
        {"welded I, axis at the underside of the top flange", 4,
         dimensionsOf(4, {{D::B, 200}, {D::F, 20}, {D::C, 200}, {D::S, 10}, {D::H, 200}, {D::T, 10}, {D::Throat, 5}})},
        {"welded channel, vertical axis in the flanges", 5,
         dimensionsOf(5, {{D::B, 200}, {D::F, 10}, {D::H, 200}, {D::T, 8}, {D::Throat, 4}})},
        {"welded channel, vertical axis in the web", 5,
         dimensionsOf(5, {{D::B, 40}, {D::F, 6}, {D::H, 400}, {D::T, 10}, {D::Throat, 3}})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Computed c = compute(k.type, k.dimensions);
        ASSERT_EQ(c.status, statusOk);
        expectPlasticModuliByIntegration(c);
    }
}

TEST(FamilyP3, ChannelWeldsAndTypeSixWithChannelDimensions) {
    const DimensionSet channel = dimensionsOf(5, {{D::B, 90}, {D::F, 9}, {D::H, 250}, {D::T, 7}, {D::Throat, 4}});
    const Computed five = compute(5, channel);
    ASSERT_EQ(five.status, statusOk);
    const FilletWeld none{};
    // Welds 0 and 2 belong to the outer side of the web, which is flush with the flange edges in a
    // channel and offers no room for them.
    EXPECT_EQ(five.outline.welds[0].x, none.x);
    EXPECT_EQ(five.outline.welds[2].x, none.x);
    EXPECT_NE(five.outline.welds[1].x, none.x);
    EXPECT_NE(five.outline.welds[3].x, none.x);
    EXPECT_GT(five[P::Wply], 0);

    const Computed six = compute(6, channel);
    for (std::size_t i = 0; i < propertyCount; ++i) {
        const Property p = static_cast<Property>(i);
        if (p == P::Sl || p == P::Sp) continue;  // type 6 counts four welds in the surface
        EXPECT_EQ(six[p], five[p]) << propertyName(i);
    }
    // The two extra welds change the surface by 2 * (8 - 11.31) = -6.63 mm, or -0.00663. The
    // looser margin is needed because two rounded single-precision surfaces are subtracted, and it
    // is absolute for a number this small.
    expectClose(six[P::Sl] - five[P::Sl], 2 * sqrtOfTwo * 4 * (sqrtOfTwo - 2) * 0.001, "Sl", 1e-4);
}

TEST(FamilyP3, TypeSixWithCentredWebEqualsTypeFour) {
    const DimensionSet i = dimensionsOf(
        4, {{D::B, 220.3}, {D::F, 13.7}, {D::C, 260.1}, {D::S, 15.9}, {D::H, 410.5}, {D::T, 8.3}, {D::Throat, 5}});
    EXPECT_EQ(compute(6, i).record.properties.values, compute(4, i).record.properties.values);
    EXPECT_GT(compute(6, i)[P::Wplx], 0);
    // Off centre (W = 40, X = 60 against 96 and 71) it has no plastic moduli.
    const DimensionSet offCentre = dimensionsOf(6, {{D::B, 200},
                                                    {D::F, 10},
                                                    {D::C, 150},
                                                    {D::S, 10},
                                                    {D::H, 300},
                                                    {D::T, 8},
                                                    {D::W, 40},
                                                    {D::X, 60},
                                                    {D::Throat, 4}});
    EXPECT_EQ(compute(6, offCentre)[P::Wplx], 0);
    EXPECT_EQ(compute(6, offCentre)[P::Wply], 0);
}

TEST(FamilyP3, ShearCentreAgreesWithThinWalledTheory) {
    struct Case {
        const char* what;
        ProfileType type;
        DimensionSet dimensions;
    };
    const Case cases[] = {
        {"plate girder with unequal flanges", 4,
         dimensionsOf(4, {{D::B, 500}, {D::F, 40}, {D::C, 300}, {D::S, 25}, {D::H, 1435}, {D::T, 12}, {D::Throat, 0}})},
        {"web off centre on both flanges", 6,
         dimensionsOf(6, {{D::B, 300},
                          {D::F, 10},
                          {D::C, 200},
                          {D::S, 8},
                          {D::H, 500},
                          {D::T, 6},
                          {D::W, 40},
                          {D::X, 150},
                          {D::Throat, 0}})},
        {"channel", 5, dimensionsOf(5, {{D::B, 100}, {D::F, 4}, {D::H, 300}, {D::T, 4}, {D::Throat, 0}})},
    };
    for (const Case& k : cases) {
        const Computed c = compute(k.type, k.dimensions);
        ASSERT_EQ(c.status, statusOk) << k.what;
        const Point expected = thinWalledShearCentre(k.dimensions);
        const double depth = c[P::H];
        // The mid-line model ignores plate thickness, so agreement is asked only to 0.2 % of the
        // depth. For the plate girder the model puts the shear centre about 1305 mm above the
        // underside, and the margin is 3 mm on a depth of 1500.
        EXPECT_NEAR(c[P::XcT], expected.x, 2e-3 * depth) << k.what;
        EXPECT_NEAR(c[P::YcT], expected.y, 2e-3 * depth) << k.what;
        expectClose(c[P::xcT], c[P::XcT] - c[P::Xg], "xcT", 1e-5);
    }
}

TEST(FamilyP3, NoWeldsWhenTheWebIsTooShort) {
    const double throat = 10;  // leg 14.1 mm against a 28 mm web
    // Two legs need 28.28 mm of web and only 28 are there, so the four welds are dropped together.
    // Had they stayed, the area would be larger by 4 * 100 = 400.
    const Computed c = compute(
        4,
        dimensionsOf(4, {{D::B, 200}, {D::F, 5}, {D::C, 200}, {D::S, 5}, {D::H, 28}, {D::T, 6}, {D::Throat, throat}}));
    const FilletWeld none{};
    for (const FilletWeld& w : c.outline.welds) EXPECT_EQ(w.y, none.y);
    expectClose(c[P::A], 2 * 200 * 5 + 28 * 6, "A");
}

TEST(FamilyP4, BoxOfTypeSeven) {
    const DimensionSet box = dimensionsOf(7, {{D::B, 900}, {D::F, 60}, {D::S, 40}, {D::H, 1500}, {D::T, 50}});
    DimensionSet d = box;
    d.set(D::Throat, defaultWeldThroat(box));
    const Computed c = compute(7, d);
    ASSERT_EQ(c.status, statusOk);
    const FilletWeld none{};
    for (const FilletWeld& w : c.outline.welds) EXPECT_EQ(w.x, none.x);
    expectPlasticModuliByIntegration(c);  // no welds, so the plates are all

    // Distances between mid-lines: the web height plus half of each flange, and the clear width of
    // 800 plus half of each web. Ob is the area this line encloses.
    const double hm = 1500 + 50, bm = 50 + 800;
    expectClose(c[P::Ob], hm * bm, "Ob");
    // Bredt's formula for a closed cell, four times the squared enclosed area over the sum of
    // length / thickness. The sum here is 62 + 14.17 + 21.25 = 97.42.
    expectClose(c[P::It], 4 * hm * bm * hm * bm / (2 * hm / 50 + bm / 60 + bm / 40), "It");
    // The surface still counts four welds of the default throat.
    const double a = d.get(D::Throat);
    // Without the weld term the bracket is 2500, so twice that is the outer perimeter of 5000 mm.
    // The inner faces of the closed box are not counted.
    expectClose(c[P::Sl], 2 * (2 * sqrtOfTwo * a * (sqrtOfTwo - 2) - 800 - 100 + 1800 + 100 + 1500) * 0.001, "Sl");
    EXPECT_EQ(c[P::xcT], 0);
    EXPECT_EQ(c[P::XcT], c[P::Xg]);
}

TEST(FamilyP4, EqualFlangesPutTheShearCentreAtTheCentroid) {
    for (ProfileType type : {ProfileType{8}, ProfileType{9}}) {
        // In the type 9 section the webs differ, 20 against 16 mm, yet the comparison below is
        // exact. Equal flanges alone must make the shear centre the centroid itself, with no
        // rounding left over.
        const Computed c = compute(type, dimensionsOf(type, {{D::B, 600},
                                                             {D::F, 30},
                                                             {D::C, 600},
                                                             {D::S, 30},
                                                             {D::H, 900},
                                                             {D::T, 20},
                                                             {D::L, 16},
                                                             {D::W, 90},
                                                             {D::X, 90},
                                                             {D::Z, 350},
                                                             {D::Throat, 9}}));
        ASSERT_EQ(c.status, statusOk);
        EXPECT_EQ(c[P::XcT], c[P::Xg]);
        EXPECT_EQ(c[P::YcT], c[P::Yg]);
        EXPECT_EQ(c[P::xcT], 0);
        EXPECT_EQ(c[P::ycT], 0);
    }
}

// The closed cell's shear centre of types 7 and 8 with unequal flanges; the
// open-section method had put it at 333.47 and 404.95 mm, on the thin
// flange's side of the centroid.
TEST(FamilyP4, ShearCentreOfAClosedBoxFromItsShearFlow) {
    struct Case {
        const char* what;
        ProfileType type;
        DimensionSet dimensions;
        double handWorked;  // YcT, mm
    };
    const Case cases[] = {
        {"type 7, thin bottom flange", 7,
         dimensionsOf(7, {{D::B, 400}, {D::F, 20}, {D::S, 10}, {D::H, 600}, {D::T, 10}}), 387.86},
        {"type 8, outstands, narrower bottom flange", 8,
         dimensionsOf(
             8,
             {{D::B, 500}, {D::F, 20}, {D::C, 400}, {D::S, 12}, {D::H, 600}, {D::T, 10}, {D::Z, 250}, {D::Throat, 5}}),
         408.81},
        {"type 8, heavy bottom flange", 8,
         dimensionsOf(
             8,
             {{D::B, 300}, {D::F, 10}, {D::C, 450}, {D::S, 30}, {D::H, 500}, {D::T, 8}, {D::Z, 200}, {D::Throat, 4}}),
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Computed c = compute(k.type, k.dimensions);
        ASSERT_EQ(c.status, statusOk);
        const double byShearFlow = closedBoxShearCentreByShearFlow(k.dimensions);
        if (k.handWorked != 0) {
            EXPECT_NEAR(byShearFlow, k.handWorked, 0.005);
        }
        EXPECT_NEAR(c[P::YcT], byShearFlow, 1e-4 * c[P::H]);
        expectClose(c[P::ycT], c[P::YcT] - c[P::Yg], "ycT", 1e-5);
        EXPECT_EQ(c[P::XcT], c[P::Xg]);
        EXPECT_EQ(c[P::xcT], 0);
    }
}

// Type 9 keeps the open-section method, except typed as a type 8.
TEST(FamilyP4, TypeNineKeepsTheOpenSectionShearCentre) {
    const DimensionSet eight = dimensionsOf(
        8, {{D::B, 500}, {D::F, 20}, {D::C, 400}, {D::S, 12}, {D::H, 600}, {D::T, 10}, {D::Z, 250}, {D::Throat, 5}});
    EXPECT_EQ(compute(9, eight)[P::YcT], compute(8, eight)[P::YcT]);
    DimensionSet offCentre = eight;
    offCentre.set(D::W, eight.get(D::W) - 20);
    const Computed nine = compute(9, offCentre);
    ASSERT_EQ(nine.status, statusOk);
    EXPECT_EQ(nine[P::XcT], nine[P::Xg]);
    // The open-section estimate, not the cell's.
    const SectorialProperties cell = sectorialProperties(midlineModel(offCentre));
    EXPECT_GT(std::fabs(nine[P::YcT] - cell.shearCentre.y), 1);
}

TEST(FamilyP4, OpenSectionWithoutBottomFlange) {
    const double B = 300, F = 20, C = 600, H = 400, T = 10, Z = 200;
    const DimensionSet open =
        dimensionsOf(8, {{D::B, B}, {D::F, F}, {D::C, C}, {D::S, 0}, {D::H, H}, {D::T, T}, {D::Z, Z}, {D::Throat, 0}});
    const Computed c = compute(8, open);
    ASSERT_EQ(c.status, statusOk);
    EXPECT_EQ(c[P::Ob], 0);
    // With no bottom flange there is no closed cell, so the torsion constant falls back to the sum
    // for open plates: (800000 + 2400000) / 3.
    expectClose(c[P::It], (2 * T * T * T * H + F * F * F * B) / 3, "It");
    // Outer faces, inner faces and the bottom ends of both webs.
    expectClose(c[P::Sl], (2 * B + 2 * F + 4 * H) * 0.001, "Sl");
    expectClose(c[P::A], B * F + 2 * H * T, "A");
    // The zero-thickness bottom flange, twice as wide as the top, is not the
    // extreme fibre: the top flange tips are.
    EXPECT_NEAR(c[P::alpha], 0, 1e-7);
    expectClose(c[P::Wv], c[P::Iv] / (B / 2), "Wv", 1e-5);

    DimensionSet welded = open;
    const double a = 5;
    welded.set(D::Throat, a);
    // Only the two welds under the top flange remain, which takes 2 * 4.14 mm off the bare 2240
    // mm.
    expectClose(compute(8, welded)[P::Sl], 2 * (sqrtOfTwo * a * (sqrtOfTwo - 2) + 2 * H + B + F) * 0.001,
                "Sl with welds");
}

TEST(FamilyP4, PlasticModuliOnlyForTheSymmetricBox) {
    const DimensionSet eight = dimensionsOf(8, {{D::B, 650.5},
                                                {D::F, 25.5},
                                                {D::C, 550.3},
                                                {D::S, 20.1},
                                                {D::H, 1200.7},
                                                {D::T, 14.3},
                                                {D::Z, 400.9},
                                                {D::Throat, 7}});
    const Computed reference = compute(8, eight);
    EXPECT_GT(reference[P::Wplx], 0);
    EXPECT_GT(reference[P::Wply], 0);
    // Type 9 typed with the type-8 values gets the same profile.
    EXPECT_EQ(compute(9, eight).record.properties.values, reference.record.properties.values);

    // Shifting the webs by 20 mm removes the symmetry about the vertical axis. Both moduli then
    // become 0, including Wplx, although the areas above and below the horizontal axis have not
    // changed.
    DimensionSet offCentre = eight;
    offCentre.set(D::W, eight.get(D::W) - 20);
    EXPECT_EQ(compute(9, offCentre)[P::Wplx], 0);
    EXPECT_EQ(compute(9, offCentre)[P::Wply], 0);
}

// The editors compute into a record and a working set that may hold the
// previous profile's values: whatever the computation does not write, and
// every derived dimension, must come out as from a fresh start.
TEST(Families, NothingLeftFromThePreviousProfile) {
    const std::pair<Dimension, double> typed[] = {{D::B, 300}, {D::F, 20}, {D::C, 250}, {D::S, 15}, {D::H, 400},
                                                  {D::T, 10},  {D::L, 12}, {D::W, 60},  {D::X, 20}, {D::Z, 200}};
    for (int t = 1; t <= 9; ++t) {
        const auto type = static_cast<ProfileType>(t);
        const Family family = familyOf(type);
        DimensionSet fresh = makeDimensionSet(family), reused = makeDimensionSet(family);
        // The filler 77.7 goes into each stored dimension, and then only the entered ones are
        // overwritten. Any dimension that applyDerivedDimensions failed to set would still hold it
        // and break the comparison with the fresh set.
        for (Dimension dimension : storageOrder(family)) reused.set(dimension, 77.7);
        for (Dimension dimension : enteredDimensions(type))
            for (const auto& [label, value] : typed)
                if (label == dimension) {
                    fresh.set(dimension, value);
                    reused.set(dimension, value);
                }
        for (DimensionSet* set : {&fresh, &reused}) {
            applyDerivedDimensions(type, *set);
            set->set(D::Throat, 5);
        }
        EXPECT_EQ(reused.values, fresh.values) << "type " << t;

        Computed previous;
        previous.record.properties.values.fill(12345.0f);
        previous.record.type = 9;
        // computeProfile is called directly so that it writes into the record prefilled with 12345
        // and type 9. A property it skipped for some type would keep the filler and differ from
        // the result of compute.
        previous.status = computeProfile(reused, type, previous.record, previous.outline);
        const Computed expected = compute(type, fresh);
        ASSERT_EQ(previous.status, statusOk) << "type " << t;
        EXPECT_EQ(previous.record.properties.values, expected.record.properties.values) << "type " << t;
        EXPECT_EQ(previous.record.type, type);
    }
}

// Dimensions no editor lets through: a section without area, or properties
// beyond single precision, is a failed computation in every family, never a
// record of zeros and infinities.
TEST(Families, DegenerateOrOverflowingSectionsAreFailedComputations) {
    struct Case {
        const char* name;
        ProfileType type;
        DimensionSet dimensions;
        int status;
    };
    // The tiny cases work because 1e-300 * 1e-300 underflows to exactly 0 even in double
    // precision. The huge ones reach areas near 1e39, finite as doubles but beyond the
    // single-precision limit of about 3.4e38. NoAreaBox takes a thinner web so that B - 2T stays
    // positive.
    const Case cases[] = {
        {"NoAreaTee", 2, dimensionsOf(2, {{D::B, 1e-300}, {D::F, 1e-300}, {D::H, 1e-300}, {D::T, 1e-300}}),
         statusDegenerateSection},
        {"HugeAngle", 1, dimensionsOf(1, {{D::B, 1e20}, {D::F, 1e19}, {D::H, 1e20}, {D::T, 1e19}}), statusNotFinite},
        {"HugeI", 4,
         dimensionsOf(4, {{D::B, 1e20}, {D::F, 1e19}, {D::C, 1e20}, {D::S, 1e19}, {D::H, 1e20}, {D::T, 1e19}}),
         statusNotFinite},
        {"NoAreaI", 5, dimensionsOf(5, {{D::B, 1e-300}, {D::F, 1e-300}, {D::H, 1e-300}, {D::T, 1e-300}}),
         statusDegenerateSection},
        {"HugeBox", 7, dimensionsOf(7, {{D::B, 1e20}, {D::F, 1e19}, {D::S, 1e19}, {D::H, 1e20}, {D::T, 1e19}}),
         statusNotFinite},
        {"NoAreaBox", 7,
         dimensionsOf(7, {{D::B, 1e-300}, {D::F, 1e-300}, {D::S, 1e-300}, {D::H, 1e-300}, {D::T, 1e-301}}),
         statusDegenerateSection},
    };
    for (const Case& c : cases) EXPECT_EQ(compute(c.type, c.dimensions).status, c.status) << c.name;
}

}  // namespace
}  // namespace lomi::section
