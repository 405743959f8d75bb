/*
 * Derives the constants of a member check from a profile's dimensions and its computed record. The
 * dimensions give a midline model, which supplies the warping and torsion constants, and an
 * outline of plates and welds, which is cut into triangles for the cubic integrals. The record
 * supplies the centroid, principal axes, second moments and shear centre. The Wagner coefficients
 * join both sources, so the shear centre must be turned into the principal axes before they are
 * formed.
 */
#include "section/member_constants.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "section/families.h"
#include "section/family_common.h"
#include "section/midline.h"

namespace lomi::section {

namespace {

// Σ b·t³/3 of the plates; a closed box adds only its flanges' outstands to
// the cell's Bredt constant.
double thinWalledTorsion(const DimensionSet& dimensions, const MidlineModel& model) {
    const DimensionLetters d = lettersOf(dimensions);
    const auto strip = [](double width, double thickness) { return width * thickness * thickness * thickness / 3; };
    switch (dimensions.family) {
        case Family::P2: return strip(d.B, d.F) + strip(d.H, d.T);
        case Family::P3: return strip(d.B, d.F) + strip(d.C, d.S) + strip(d.H, d.T);
        case Family::P4:
            if (!model.closed) return strip(d.B, d.F) + strip(d.H, d.T) + strip(d.H, d.L);
            {
                // W cancels out, leaving both outstands together: B = 300, T = L = 10 and Z = 230
                // give 50. Adding the widths first is allowed because a strip is linear in its
                // width, and the flange between the webs is already in the cell's constant.
                const double topOutstands = d.W + (d.B - d.W - d.T - d.Z - d.L);
                const double bottomOutstands = d.X + (d.C - d.X - d.T - d.Z - d.L);
                return cellTorsionConstant(model) + strip(topOutstands, d.F) + strip(bottomOutstands, d.S);
            }
    }
    return 0;
}

// The integrals the Wagner coefficients need, ∫u(u² + v²)dA and
// ∫v(u² + v²)dA, summed over triangles by a rule exact for cubics
// (a centroid point of weight −27/48 and three of 25/48).
struct CubicMoments {
    double alongU = 0, alongV = 0;
};

void addTriangle(CubicMoments& sum, std::array<double, 3> u, std::array<double, 3> v) {
    // The absolute value makes the result independent of the direction in which the corners run.
    const double area = std::fabs((u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0])) / 2;
    // An absent weld, six zeros in the outline, has its corners on one point and ends here.
    if (area == 0) return;
    const auto add = [&](double weight, double a, double b, double c) {
        const double pu = a * u[0] + b * u[1] + c * u[2], pv = a * v[0] + b * v[1] + c * v[2];
        const double radius = pu * pu + pv * pv;
        sum.alongU += weight * area * pu * radius;
        sum.alongV += weight * area * pv * radius;
    };
    // The weights add up to 1 (−27/48 + 75/48), so a constant would integrate to itself times the
    // area.
    add(-27.0 / 48, 1.0 / 3, 1.0 / 3, 1.0 / 3);
    add(25.0 / 48, 0.6, 0.2, 0.2);
    add(25.0 / 48, 0.2, 0.6, 0.2);
    add(25.0 / 48, 0.2, 0.2, 0.6);
}

CubicMoments cubicMoments(const SectionOutline& outline, const detail::PrincipalFrame& frame) {
    CubicMoments sum;
    const auto corner = [&](double x, double y) { return std::array<double, 2>{frame.u(x, y), frame.v(x, y)}; };
    for (std::size_t i = 0; i < outline.plateCount; ++i) {
        const Plate& plate = outline.plates[i];
        std::array<std::array<double, 2>, 4> c{};
        for (std::size_t k = 0; k < 4; ++k) c[k] = corner(plate.x[k], plate.y[k]);
        // The cut from corner 0 to corner 2 covers the plate exactly once only while its corners
        // are listed in order round the edge.
        addTriangle(sum, {c[0][0], c[1][0], c[2][0]}, {c[0][1], c[1][1], c[2][1]});
        addTriangle(sum, {c[0][0], c[2][0], c[3][0]}, {c[0][1], c[2][1], c[3][1]});
    }
    for (std::size_t i = 0; i < outline.weldCount; ++i) {
        const FilletWeld& weld = outline.welds[i];
        std::array<std::array<double, 2>, 3> c{};
        for (std::size_t k = 0; k < 3; ++k) c[k] = corner(weld.x[k], weld.y[k]);
        addTriangle(sum, {c[0][0], c[1][0], c[2][0]}, {c[0][1], c[1][1], c[2][1]});
    }
    return sum;
}

}  // namespace

MemberConstants memberConstants(const DimensionSet& dimensions, const ProfileRecord& record) {
    const SectionProperties& p = record.properties;
    const detail::PrincipalFrame frame(p);
    MemberConstants constants;

    const MidlineModel model = midlineModel(dimensions);
    const SectorialProperties sectorial = sectorialProperties(model);
    // In a P2 section all walls meet at one node, so the midline part vanishes and the thickness
    // part is what remains.
    constants.warpingConstant = sectorial.midlineWarping + sectorial.thicknessWarping;
    constants.torsionConstant = thinWalledTorsion(dimensions, model);

    const double xcT = p[Property::xcT], ycT = p[Property::ycT];
    // Turns the offset from x, y into u, v: with ca = 0 and sa = 1, u0 is ycT and v0 is −xcT.
    constants.shearCentreU = xcT * frame.ca + ycT * frame.sa;
    constants.shearCentreV = ycT * frame.ca - xcT * frame.sa;
    const double iu = p[Property::iu], iv = p[Property::iv];
    constants.polarRadiusSquared = iu * iu + iv * iv + constants.shearCentreU * constants.shearCentreU +
                                   constants.shearCentreV * constants.shearCentreV;

    SectionOutline outline;
    buildSectionOutline(dimensions, outline);
    const CubicMoments cubic = cubicMoments(outline, frame);
    // The integral along v goes with Iu and v0, the one along u with Iv and u0; both second
    // moments must be nonzero.
    constants.wagnerU = constants.shearCentreV - cubic.alongV / (2 * static_cast<double>(p[Property::Iu]));
    constants.wagnerV = constants.shearCentreU - cubic.alongU / (2 * static_cast<double>(p[Property::Iv]));
    // What is left of a section's symmetry is the rounding of the sums.
    const double roundingOfTheSums = 1e-9 * p[Property::H];
    // The limit grows with the section: a height of 400 mm clears anything up to 4e-7 mm.
    for (double* wagner : {&constants.wagnerU, &constants.wagnerV})
        if (std::fabs(*wagner) <= roundingOfTheSums) *wagner = 0;

    const double shearCentreY = p[Property::YcT];
    // The two distances add up to H, and one turns negative when the shear centre lies beyond that
    // face.
    constants.shearCentreToTop = static_cast<double>(p[Property::H]) - shearCentreY;
    constants.shearCentreToBottom = shearCentreY;
    return constants;
}

}  // namespace lomi::section
