/*
 * Tests the section analysis against results obtained another way: a polygon integration written
 * here, values worked out by hand, and pairs of outlines that must give equal results. crossCheck
 * compares complete outlines built from dimensions, while platesOnly supplies small plate-only
 * outlines for single rules such as principal axes, extreme fibres and zero area. The tests share
 * no state. Some set Sl before the analysis, because it is an input that the analysis converts in
 * place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "section/analysis.h"
#include "section/tests/test_support.h"

namespace lomi::section {
namespace {

using namespace testing;

// Area and moments of a polygon about the coordinate axes by the shoelace
// formulas: an integration independent of the analysis.
struct PolygonMoments {
    // sx is the integral of y and sy that of x, each named after the axis it is taken about, so
    // the centroid is (sy / area, sx / area).
    double area = 0, sx = 0, sy = 0, ixx = 0, iyy = 0, ixy = 0;

    // Each edge adds the signed triangle it forms with the origin. The sums are collected in a
    // local first, since the sign of the whole polygon is known only after its last edge.
    void add(const std::vector<double>& x, const std::vector<double>& y) {
        PolygonMoments m;
        for (std::size_t i = 0; i < x.size(); ++i) {
            // The last corner joins back to the first, which closes the polygon.
            const std::size_t j = (i + 1) % x.size();
            const double cross = x[i] * y[j] - x[j] * y[i];
            m.area += cross / 2;
            m.sy += (x[i] + x[j]) * cross / 6;
            m.sx += (y[i] + y[j]) * cross / 6;
            m.ixx += (y[i] * y[i] + y[i] * y[j] + y[j] * y[j]) * cross / 12;
            m.iyy += (x[i] * x[i] + x[i] * x[j] + x[j] * x[j]) * cross / 12;
            m.ixy += (x[i] * y[j] + 2 * x[i] * y[i] + 2 * x[j] * y[j] + x[j] * y[i]) * cross / 24;
        }
        // A clockwise polygon gives every sum the opposite sign. Turning them per polygon lets
        // plates and welds of either direction be added together.
        const double sign = m.area < 0 ? -1 : 1;
        area += sign * m.area;
        sx += sign * m.sx;
        sy += sign * m.sy;
        ixx += sign * m.ixx;
        iyy += sign * m.iyy;
        ixy += sign * m.ixy;
    }
    // Moments about axes through the centroid.
    double cix() const { return ixx - sx * sx / area; }
    // Parallel-axis theorem. For a square from 0 to 10, iyy = 3333.3, sy = 500 and area = 100 give
    // 3333.3 - 2500 = 833.3, which is 10⁴/12. The area must not be 0.
    double ciy() const { return iyy - sy * sy / area; }
    double cixy() const { return ixy - sx * sy / area; }
};

std::vector<double> asVector(std::span<const double> values) { return {values.begin(), values.end()}; }

// The tolerance comes from `scale` and not from the expected value, so that an Ixy close to 0 can
// be judged against the size of the main moments.
void expectNear(double actual, double expected, double scale, const char* what) {
    EXPECT_NEAR(actual, expected, 2e-6 * scale) << what;
}

// The analysis agrees with exact integration of the outline, except that a
// weld's own second moments are counted at half their value (divisors 36
// and 72 on purpose).
void crossCheck(const SectionOutline& outline) {
    // Builds the exact moments from plates and welds, gathers half of each weld's own centroidal
    // moments on the side, and subtracts that half from the exact result before comparing.
    PolygonMoments exact, weldOwnHalves;
    for (std::size_t i = 0; i < outline.plateCount; ++i)
        exact.add(asVector(outline.plates[i].x), asVector(outline.plates[i].y));
    int presentWelds = 0;
    for (std::size_t i = 0; i < outline.weldCount; ++i) {
        const FilletWeld& w = outline.welds[i];
        PolygonMoments one;
        one.add(asVector(w.x), asVector(w.y));
        // An absent weld has area 0, and the centroidal moments below would divide by it.
        if (one.area == 0) continue;
        ++presentWelds;
        exact.add(asVector(w.x), asVector(w.y));
        // For a weld with leg s the triangle's own moment is s⁴/36, so s⁴/72 is taken off.
        weldOwnHalves.ixx += one.cix() / 2;
        weldOwnHalves.iyy += one.ciy() / 2;
        weldOwnHalves.ixy += one.cixy() / 2;
    }
    // A failed ASSERT leaves only this function; the calling test goes on to its next outline.
    ASSERT_GT(presentWelds, 0) << "the outline should exercise the welds";

    ProfileRecord record;
    ASSERT_EQ(analyseSection(outline, record), statusOk);
    const SectionProperties& p = record.properties;
    // The larger centroidal moment serves as the scale for Ix, Iy and Ixy alike.
    const double iScale = std::max(std::fabs(exact.cix()), std::fabs(exact.ciy()));
    expectNear(p[P::A], exact.area, exact.area, "A");
    // A scale of 1000 allows the centroid to be off by 0.002 mm.
    expectNear(p[P::Xg], exact.sy / exact.area, 1000, "Xg");
    expectNear(p[P::Yg], exact.sx / exact.area, 1000, "Yg");
    expectNear(p[P::Ix], exact.cix() - weldOwnHalves.ixx, iScale, "Ix");
    expectNear(p[P::Iy], exact.ciy() - weldOwnHalves.iyy, iScale, "Iy");
    expectNear(p[P::Ixy], exact.cixy() - weldOwnHalves.ixy, iScale, "Ixy");
    // The weld terms are large enough here that the check would notice them.
    EXPECT_GT(std::fabs(weldOwnHalves.ixx), 1e-7 * iScale);
}

// Types 3, 6 and 9 cover the three families P2, P3 and P4. The dimensions are deliberately
// unequal, with F different from S and T from L where the family has them, so that mixing up two
// of them would show in the moments.
TEST(SectionAnalysis, AgreesWithPolygonIntegration) {
    SectionOutline outline;
    buildSectionOutline(dimensionsOf(3, {{D::H, 120}, {D::T, 9}, {D::B, 170}, {D::F, 14}, {D::W, 30}, {D::Throat, 6}}),
                        outline);
    crossCheck(outline);
    buildSectionOutline(dimensionsOf(6, {{D::H, 300},
                                         {D::T, 8},
                                         {D::B, 180},
                                         {D::F, 12},
                                         {D::C, 250},
                                         {D::S, 16},
                                         {D::W, 40},
                                         {D::X, 160},
                                         {D::Throat, 6}}),
                        outline);
    crossCheck(outline);
    buildSectionOutline(dimensionsOf(9, {{D::H, 600},
                                         {D::T, 12},
                                         {D::L, 16},
                                         {D::B, 500},
                                         {D::F, 25},
                                         {D::C, 420},
                                         {D::S, 20},
                                         {D::W, 60},
                                         {D::X, 40},
                                         {D::Z, 300},
                                         {D::Throat, 8}}),
                        outline);
    crossCheck(outline);
}

// Plates are appended by raising plateCount, with room for at most maxPlates (4). Sl is not set
// here; a test that needs it writes it to the record.
SectionOutline platesOnly(std::initializer_list<Plate> plates) {
    SectionOutline outline;
    for (const Plate& plate : plates) outline.plates[outline.plateCount++] = plate;
    outline.complete = 1;
    return outline;
}

// The outline is 200 wide and 340 high with its centroid at (100, 170), which gives the divisors
// 100 and 170 below. Iu and Iv are compared exactly, because at alpha = 0 they should be the very
// same floats as Ix and Iy.
TEST(SectionAnalysis, DoublySymmetricSectionHasPrincipalAxesAlongXY) {
    const SectionOutline cross =
        platesOnly({makePlate(0, 0, 200, 20), makePlate(95, 20, 105, 320), makePlate(0, 320, 200, 340)});
    ProfileRecord record;
    ASSERT_EQ(analyseSection(cross, record), statusOk);
    const SectionProperties& p = record.properties;
    EXPECT_EQ(p[P::alpha], 0.0f);
    EXPECT_EQ(p[P::Iu], p[P::Ix]);
    EXPECT_EQ(p[P::Iv], p[P::Iy]);
    // With alpha = 0 the distance to v is the largest horizontal distance.
    EXPECT_FLOAT_EQ(p[P::Wv], p[P::Iv] / 100);
    EXPECT_FLOAT_EQ(p[P::Wu], p[P::Iu] / 170);
}

// Each square has area 100 and lies 5 from the common centroid in both directions, so Ixy = 2 ·
// 100 · 25 = 5000 and Ix = Iy = 2 · (833.3 + 2500) = 6666.7. The test pins the convention for this
// tie: alpha stays 0 and Iu takes the value of Ix.
TEST(SectionAnalysis, EqualSecondMomentsGiveAlphaZeroWhateverTheProductMoment) {
    // Two squares on the diagonal: Ix = Iy exactly, Ixy clearly not 0.
    const SectionOutline diagonal = platesOnly({makePlate(0, 0, 10, 10), makePlate(10, 10, 20, 20)});
    ProfileRecord record;
    ASSERT_EQ(analyseSection(diagonal, record), statusOk);
    const SectionProperties& p = record.properties;
    // The tie must hold exactly in the stored floats, or the checks on alpha would test another
    // case.
    ASSERT_EQ(p[P::Ix], p[P::Iy]);
    EXPECT_GT(p[P::Ixy], 1000.0f);
    EXPECT_EQ(p[P::alpha], 0.0f);
    EXPECT_FLOAT_EQ(p[P::Iu], p[P::Ix]);
}

TEST(SectionAnalysis, AbsentWeldChangesNothing) {
    SectionOutline withoutWelds = platesOnly({makePlate(0, 0, 150, 15), makePlate(70, 15, 80, 115)});
    SectionOutline withAbsentWelds = withoutWelds;
    withAbsentWelds.weldCount = 4;  // all four left at zero
    ProfileRecord a, b;
    // Both records start from the same perimeter, so that a difference in the results can come
    // only from the welds.
    a.properties[P::Sl] = b.properties[P::Sl] = 600;
    ASSERT_EQ(analyseSection(withoutWelds, a), statusOk);
    ASSERT_EQ(analyseSection(withAbsentWelds, b), statusOk);
    // Compares all 27 values exactly; a NaN from an absent weld would fail too, as it is unequal
    // to itself.
    EXPECT_EQ(a.properties.values, b.properties.values);
}

// The first order of each weld is the reference, and every reordering of its corners must give the
// same area, first moment and product moment.
TEST(SectionAnalysis, WeldCornerOrderDoesNotMatter) {
    // The usual order has the right angle at corner 1; rotations put it at
    // corner 0 or 2, reversals change the direction of travel. Four weld
    // orientations, legs into every quadrant.
    const double s = 6;
    const FilletWeld usual[] = {
        makeWeld(40 - s, 100, 40, 100, 40, 100 - s),  // legs towards -x, -y
        makeWeld(50, 100, 50 + s, 100, 50, 100 - s),  // +x, -y
        makeWeld(40 - s, 0, 40, 0, 40, s),            // -x, +y
        makeWeld(50, 0, 50 + s, 0, 50, s),            // +x, +y
    };
    for (const FilletWeld& w : usual) {
        const AreaMoments reference = weldMoments(w);
        EXPECT_DOUBLE_EQ(reference.area, s * s / 2);
        // The five orders other than 0, 1, 2: two rotations and three reversals.
        const int orders[][3] = {{1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {0, 2, 1}, {1, 0, 2}};
        for (const auto& order : orders) {
            FilletWeld reordered;
            for (int i = 0; i < 3; ++i) {
                reordered.x[i] = w.x[order[i]];
                reordered.y[i] = w.y[order[i]];
            }
            const AreaMoments m = weldMoments(reordered);
            EXPECT_DOUBLE_EQ(m.area, reference.area);
            EXPECT_DOUBLE_EQ(m.firstX, reference.firstX);
            EXPECT_DOUBLE_EQ(m.productXY, reference.productXY) << "order " << order[0] << order[1] << order[2];
        }
    }
    // The own product moment is negative for legs into a same-sign quadrant.
    const double centroidTerm = [&] {
        // Area times both centroid coordinates. The weld at (50, 0) with leg 6 has area 18 and
        // centroid (52, 2), so this is 1872. Its own product moment is -6⁴/72 = -18, of which the
        // analysis counts half, so the total lies near 1863, below this term.
        const AreaMoments m = weldMoments(usual[3]);
        return m.firstX * m.firstY / m.area;
    }();
    EXPECT_LT(weldMoments(usual[3]).productXY, centroidTerm);
}

// The perimeter of 400 is not that of the strip, 220, which shows that the analysis takes Sl from
// the record. It becomes 0.4 after division by 1000, 1000 mm² give p = 77.0, and Sp is 400 / 77 =
// 5.1948.
TEST(SectionAnalysis, SurfaceAndWeight) {
    SectionOutline strip = platesOnly({makePlate(0, 0, 100, 10)});  // 1000 mm^2
    ProfileRecord record;
    record.properties[P::Sl] = 400;  // perimeter in mm, written by the family
    ASSERT_EQ(analyseSection(strip, record), statusOk);
    EXPECT_FLOAT_EQ(record.properties[P::Sl], 0.4f);
    EXPECT_FLOAT_EQ(record.properties[P::p], 77.0f);
    EXPECT_NEAR(record.properties[P::Sp], 5.1948, 1e-4);
}

// Top and web are both centred on x = 25, so the farthest real fibre is 25 away horizontally.
// Counting the flat plate's corner at x = 250 would make that 225 and change the section moduli.
TEST(SectionAnalysis, ZeroAreaPlateIsNeverTheExtremeFibre) {
    // A wide plate of no thickness under a narrow section must not set the
    // largest distances.
    const Plate top = makePlate(0, 100, 50, 110);
    const Plate web = makePlate(20, 0, 30, 100);
    const Plate flat = makePlate(-200, 0, 250, 0);
    ProfileRecord with, without;
    ASSERT_EQ(analyseSection(platesOnly({top, web, flat}), with), statusOk);
    ASSERT_EQ(analyseSection(platesOnly({top, web}), without), statusOk);
    EXPECT_EQ(with.properties.values, without.properties.values);
}

// The first outline has a plate 4 high but of no width, the second no plates at all. Sl must still
// read 123: a conversion made before the area check would leave 0.123 in the record.
TEST(SectionAnalysis, DegenerateOutlinesLeaveTheRecordAlone) {
    ProfileRecord record;
    record.properties[P::Sl] = 123;
    EXPECT_EQ(analyseSection(platesOnly({makePlate(5, 5, 5, 9)}), record), statusNoArea);
    EXPECT_EQ(analyseSection(SectionOutline{}, record), statusNoArea);
    EXPECT_EQ(record.properties[P::Sl], 123);
    EXPECT_EQ(record.properties[P::A], 0);
}

}  // namespace
}  // namespace lomi::section
