#include "classify/resistance.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "section/families.h"

namespace lomi::classify {

using section::Family;
using section::Property;

namespace {

// Reference slenderness factor: lambdaP = (c / t) / (28.4 epsilon sqrt(k_sigma)).
constexpr double slendernessFactor = 28.4;

// The gross section as the record holds it, and the strips an effective
// section takes off it.
struct Strip {
    std::uint8_t plate = 0;
    bool alongY = false;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct Section {
    double area = 0, x = 0, y = 0, ixx = 0, iyy = 0;  // about the centroid's horizontal and vertical axes
};

struct Work {
    const PartWidths& widths;
    const section::SectionOutline& outline;
    const Section& gross;
    double epsilon = 1;
    EffectiveSection result;
    std::array<Strip, maxPartWidths> strips{};
    std::size_t stripCount = 0;
};

struct PlateBox {
    double x0, x1, y0, y1;
};

PlateBox boxOf(const section::Plate& plate) {
    return {std::min(plate.x[0], plate.x[1]), std::max(plate.x[0], plate.x[1]), std::min(plate.y[0], plate.y[2]),
            std::max(plate.y[0], plate.y[2])};
}

// Sorts a few elements in place (insertion sort: no allocation, stable).
template <typename T, typename Less>
void sortFew(T* first, std::size_t count, Less less) {
    for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = i; j > 0 && less(first[j], first[j - 1]); --j) std::swap(first[j], first[j - 1]);
}

// The centroid and second moments of the gross section less the strips. The
// moments of the strips are taken about the gross centroid, so that strips
// placed symmetrically about it leave it exactly where it was.
Section lessStrips(const Work& w) {
    const Section& g = w.gross;
    double area = g.area, firstX = 0, firstY = 0;
    for (std::size_t i = 0; i < w.stripCount; ++i) {
        const Strip& s = w.strips[i];
        const double a = (s.x1 - s.x0) * (s.y1 - s.y0);
        area -= a;
        firstX -= a * ((s.x0 + s.x1) / 2 - g.x);
        firstY -= a * ((s.y0 + s.y1) / 2 - g.y);
    }
    Section e;
    e.area = area;
    e.x = g.x + firstX / area;
    e.y = g.y + firstY / area;
    e.ixx = g.ixx + g.area * (g.y - e.y) * (g.y - e.y);
    e.iyy = g.iyy + g.area * (g.x - e.x) * (g.x - e.x);
    for (std::size_t i = 0; i < w.stripCount; ++i) {
        const Strip& s = w.strips[i];
        const double b = s.x1 - s.x0, h = s.y1 - s.y0, a = b * h;
        const double dy = (s.y0 + s.y1) / 2 - e.y, dx = (s.x0 + s.x1) / 2 - e.x;
        e.ixx -= a * (h * h / 12 + dy * dy);
        e.iyy -= a * (b * b / 12 + dx * dx);
    }
    return e;
}

// Reduces one width whose edges carry the stresses sigmaFrom and sigmaTo
// (compression positive, any scale); a width with no compression is left
// out. The lost strip joins the work's strips.
void reduceWidth(Work& w, std::size_t index, double sigmaFrom, double sigmaTo) {
    const PartWidth& width = w.widths.widths[index];
    const double sigma1 = std::max(sigmaFrom, sigmaTo);
    if (!(sigma1 > 0)) return;
    const bool fromMoreCompressed = sigmaFrom >= sigmaTo;
    const double psi = snappedStressRatio((fromMoreCompressed ? sigmaTo : sigmaFrom) / sigma1);
    const double c = width.c;
    Reduction r;
    r.part = width.part;
    r.width = static_cast<std::uint8_t>(index);
    r.psi = psi;
    // The lost strip as distances [d0, d1] from the edge `from`.
    double d0 = 0, d1 = 0;
    if (width.outstand) {
        // An outstand keeps its material next to the supported edge, or next
        // to the tension zone when the free edge alone is compressed.
        const bool freeEdgeMore = !fromMoreCompressed || sigmaFrom == sigmaTo;
        r.kSigma = outstandBucklingFactor(psi, freeEdgeMore);
        r.lambdaP = width.ratio() / (slendernessFactor * w.epsilon * std::sqrt(r.kSigma));
        r.rho = outstandReductionFactor(r.lambdaP);
        if (psi >= 0) {
            d0 = r.rho * c;
            d1 = c;
        } else {
            const double compressed = c / (1 - psi);
            const double effective = r.rho * compressed;
            if (freeEdgeMore) {
                d0 = c - compressed + effective;
                d1 = c;
            } else {
                d0 = effective;
                d1 = compressed;
            }
        }
    } else {
        r.kSigma = internalBucklingFactor(psi);
        r.lambdaP = width.ratio() / (slendernessFactor * w.epsilon * std::sqrt(r.kSigma));
        r.rho = internalReductionFactor(r.lambdaP, psi);
        // be1 next to the more compressed edge, be2 next to the other edge or
        // to the tension zone.
        double e1 = 0, e2 = 0, span = c;
        if (psi >= 0) {
            const double effective = r.rho * c;
            e1 = 2 * effective / (5 - psi);
            e2 = effective - e1;
        } else {
            span = c / (1 - psi);
            const double effective = r.rho * span;
            e1 = 0.4 * effective;
            e2 = 0.6 * effective;
        }
        // From the more compressed edge: [e1, span - e2].
        if (fromMoreCompressed) {
            d0 = e1;
            d1 = span - e2;
        } else {
            d0 = c - (span - e2);
            d1 = c - e1;
        }
    }
    // On the axis, clipped to the part's own material.
    const double direction = width.to >= width.from ? 1 : -1;
    double a = width.from + direction * d0, b = width.from + direction * d1;
    if (a > b) std::swap(a, b);
    const double clearLow = std::min(width.clearFrom, width.to), clearHigh = std::max(width.clearFrom, width.to);
    a = std::max(a, clearLow);
    b = std::min(b, clearHigh);
    if (r.rho < 1 && b > a) {
        r.lostFrom = a;
        r.lostTo = b;
        // Through the plate's thickness.
        const PlateBox plate = boxOf(w.outline.plates[width.plate]);
        w.strips[w.stripCount++] = width.alongY ? Strip{width.plate, true, plate.x0, plate.x1, a, b}
                                                : Strip{width.plate, false, a, b, plate.y0, plate.y1};
    } else {
        r.lostFrom = r.lostTo = width.from;
    }
    w.result.reductions[w.result.count++] = r;
}

// The farthest corner of the plates' remaining pieces from the line
// coordinate = axis (y for bending about u, x about v).
double farthestCorner(const Work& w, bool alongY, double axis) {
    double farthest = 0;
    for (std::size_t p = 0; p < w.outline.plateCount; ++p) {
        const PlateBox box = boxOf(w.outline.plates[p]);
        // The lost intervals on this plate along its strips' axis, sorted.
        std::array<std::pair<double, double>, maxPartWidths> lost{};
        std::size_t count = 0;
        bool stripsAlongY = false;
        for (std::size_t i = 0; i < w.stripCount; ++i) {
            const Strip& s = w.strips[i];
            if (s.plate != p) continue;
            stripsAlongY = s.alongY;
            lost[count++] = s.alongY ? std::pair{s.y0, s.y1} : std::pair{s.x0, s.x1};
        }
        sortFew(lost.data(), count, [](const auto& a, const auto& b) { return a.first < b.first; });
        const double start = stripsAlongY ? box.y0 : box.x0, end = stripsAlongY ? box.y1 : box.x1;
        const double across0 = stripsAlongY ? box.x0 : box.y0, across1 = stripsAlongY ? box.x1 : box.y1;
        auto piece = [&](double p0, double p1) {
            if (!(p1 > p0)) return;
            // The coordinate that measures the distance: along the pieces when
            // they run the same way, else across them.
            const bool along = stripsAlongY == alongY;
            for (double c : along ? std::array{p0, p1} : std::array{across0, across1})
                farthest = std::max(farthest, std::fabs(c - axis));
        };
        double cursor = start;
        for (std::size_t i = 0; i < count; ++i) {
            piece(cursor, lost[i].first);
            cursor = std::max(cursor, lost[i].second);
        }
        piece(cursor, end);
    }
    return farthest;
}

void finish(Work& w, bool bending, bool alongY) {
    const Section e = lessStrips(w);
    w.result.lostMaterial = w.stripCount > 0;
    w.result.area = e.area;
    w.result.x = e.x;
    w.result.y = e.y;
    if (bending) {
        w.result.secondMoment = alongY ? e.ixx : e.iyy;
        w.result.modulus = w.result.secondMoment / farthestCorner(w, alongY, alongY ? e.y : e.x);
    }
}

// Uniform compression: every width at psi = 1.
EffectiveSection compressed(Work w) {
    for (std::size_t i = 0; i < w.widths.count; ++i) reduceWidth(w, i, 1, 1);
    finish(w, false, false);
    return w.result;
}

// Bending with the stress growing along y (about u) or along x (about v),
// compressed where the coordinate is above the neutral axis (side +1) or below
// it (side -1). First the widths across the gradient, compressed or not by the
// gross section; a plate the neutral axis cuts keeps them whole. Then the
// widths along the gradient, their stresses from the section so reduced.
EffectiveSection bent(Work w, bool alongY, double side) {
    const double grossAxis = alongY ? w.gross.y : w.gross.x;
    for (std::size_t i = 0; i < w.widths.count; ++i) {
        const PartWidth& width = w.widths.widths[i];
        if (width.alongY == alongY) continue;
        const PlateBox box = boxOf(w.outline.plates[width.plate]);
        const double s0 = side * ((alongY ? box.y0 : box.x0) - grossAxis);
        const double s1 = side * ((alongY ? box.y1 : box.x1) - grossAxis);
        if (s0 >= 0 && s1 >= 0) reduceWidth(w, i, 1, 1);
    }
    const Section first = lessStrips(w);
    const double axis = alongY ? first.y : first.x;
    for (std::size_t i = 0; i < w.widths.count; ++i) {
        const PartWidth& width = w.widths.widths[i];
        if (width.alongY != alongY) continue;
        reduceWidth(w, i, side * (width.from - axis), side * (width.to - axis));
    }
    finish(w, true, alongY);
    // The reductions in the order of the widths.
    sortFew(w.result.reductions.data(), w.result.count,
            [](const Reduction& a, const Reduction& b) { return a.width < b.width; });
    return w.result;
}

// Class 4: W = min(Weff, Wel), the gross Wel itself when nothing is lost.
void bendingByClass(BendingResistance& m, Class sectionClass, double plastic, double elastic,
                    const EffectiveSection* governing, double fyOverGamma) {
    m.computed = true;
    m.sectionClass = sectionClass;
    if (sectionClass <= 2) {
        m.basis = Basis::Wpl;
        m.W = plastic;
    } else if (sectionClass == 3) {
        m.basis = Basis::Wel;
        m.W = elastic;
    } else {
        m.basis = Basis::Weff;
        m.effective = *governing;
        m.Weff = governing->lostMaterial ? governing->modulus : elastic;
        m.W = std::min(m.Weff, elastic);
    }
    m.McRd = m.W * fyOverGamma;
}

ShearResistance shear(section::ProfileType type, const section::DimensionSet& dimensions, float fy, double epsilon,
                      double gammaM0) {
    const section::DimensionLetters d = section::singleLettersOf(dimensions);
    const double H = d.H, T = d.T;
    ShearResistance v;
    v.computed = true;
    v.eta = fy <= 460 ? 1.2 : 1.0;
    double webThickness = T;
    if (type == 2) {
        v.Av = T * (H + d.F / 2);
    } else if (dimensions.family == Family::P4) {
        const double L = d.L;
        v.Av = v.eta * H * (T + L);
        webThickness = std::min(T, L);
    } else {
        v.Av = v.eta * H * T;
    }
    v.VplRd = v.Av * fy / (std::sqrt(3.0) * gammaM0);
    v.hwTw = H / webThickness;
    v.hwTwLimit = 72 * epsilon / v.eta;
    v.shearBucklingCheck = v.hwTw > v.hwTwLimit;
    return v;
}

// An angle's legs as outstands over their whole lengths, h = H + F from the
// web's foot and b = B from the flange's tip; the strip a leg loses stays on
// its own plate.
PartWidths angleLegs(const section::DimensionSet& dimensions) {
    const section::DimensionLetters d = section::singleLettersOf(dimensions);
    PartWidths legs;
    legs.widths[0] = {.part = 0,
                      .plate = 1,
                      .outstand = true,
                      .alongY = true,
                      .from = d.H + d.F,
                      .to = 0,
                      .clearFrom = d.H,
                      .c = d.H + d.F,
                      .t = d.T};
    legs.widths[1] = {.part = 1,
                      .plate = 0,
                      .outstand = true,
                      .alongY = false,
                      .from = 0,
                      .to = d.B,
                      .clearFrom = 0,
                      .c = d.B,
                      .t = d.F};
    legs.count = 2;
    return legs;
}

EffectiveSection effectiveOf(const PartWidths& widths, const section::DimensionSet& dimensions,
                             const section::ProfileRecord& record, double epsilon, Action action, int side) {
    const section::SectionProperties& p = record.properties;
    section::SectionOutline outline;
    section::buildSectionOutline(dimensions, outline);
    const Section gross{p[Property::A], p[Property::Xg], p[Property::Yg], p[Property::Ix], p[Property::Iy]};
    const Work work{widths, outline, gross, epsilon, {}, {}, 0};
    if (action == Action::N) return compressed(work);
    return bent(work, action == Action::Mu, side);
}

}  // namespace

double snappedStressRatio(double psi) {
    for (double point : {1.0, 0.0, -1.0})
        if (std::fabs(psi - point) <= 1e-9) return point;
    return psi;
}

EffectiveSection effectiveSection(section::ProfileType type, const section::DimensionSet& dimensions,
                                  const section::ProfileRecord& record, double epsilon, Action action, int side) {
    const PartWidths widths = type == 1 && action == Action::N ? angleLegs(dimensions) : partWidths(type, dimensions);
    return effectiveOf(widths, dimensions, record, epsilon, action, side);
}

const Reduction* EffectiveSection::ofPart(std::size_t part) const {
    for (std::size_t i = 0; i < count; ++i)
        if (reductions[i].part == part) return &reductions[i];
    return nullptr;
}

std::string_view basisName(Basis basis) {
    switch (basis) {
        case Basis::A: return "A";
        case Basis::Aeff: return "Aeff";
        case Basis::Wpl: return "Wpl";
        case Basis::Wel: return "Wel";
        case Basis::Weff: return "Weff";
    }
    return "";
}

double internalBucklingFactor(double psi) {
    if (psi >= 1) return 4.0;
    if (psi > 0) return 8.2 / (1.05 + psi);
    if (psi == 0) return 7.81;
    if (psi > -1) return 7.81 - 6.29 * psi + 9.78 * psi * psi;
    if (psi == -1) return 23.9;
    return 5.98 * (1 - psi) * (1 - psi);
}

double outstandBucklingFactor(double psi, bool freeEdgeMoreCompressed) {
    if (freeEdgeMoreCompressed) return freeEdgeCompressedK(psi);
    if (psi >= 1) return 0.43;
    if (psi > 0) return 0.578 / (psi + 0.34);
    if (psi == 0) return 1.70;
    if (psi > -1) return 1.7 - 5 * psi + 17.1 * psi * psi;
    if (psi == -1) return 23.8;
    // Beyond the table, as the classification rules take a tip in tension.
    return limits::tipInTensionK * (1 - psi) * (1 - psi);
}

double internalReductionFactor(double lambdaP, double psi) {
    if (lambdaP <= 0.5 + std::sqrt(0.085 - 0.055 * psi)) return 1;
    return std::min(1.0, (lambdaP - 0.055 * (3 + psi)) / (lambdaP * lambdaP));
}

double outstandReductionFactor(double lambdaP) {
    if (lambdaP <= 0.748) return 1;
    return std::min(1.0, (lambdaP - 0.188) / (lambdaP * lambdaP));
}

Resistance resistance(section::ProfileType type, const section::DimensionSet& dimensions,
                      const section::ProfileRecord& record, float fy, double gammaM0) {
    return resistance(classify(type, dimensions, record, fy), type, dimensions, record, fy, gammaM0);
}

Resistance resistance(const Classification& classes, section::ProfileType type, const section::DimensionSet& dimensions,
                      const section::ProfileRecord& record, float fy, double gammaM0) {
    assert(gammaM0 > 0);
    Resistance out;
    out.fy = fy;
    out.gammaM0 = gammaM0;
    out.epsilon = classes.epsilon;
    out.refusal = classes.refusal;
    if (!classes.classified()) return out;

    const section::SectionProperties& p = record.properties;
    const PartWidths widths = partWidths(type, dimensions);
    section::SectionOutline outline;
    section::buildSectionOutline(dimensions, outline);
    const Section gross{p[Property::A], p[Property::Xg], p[Property::Yg], p[Property::Ix], p[Property::Iy]};
    const Work work{widths, outline, gross, classes.epsilon, {}, {}, 0};
    const double fyOverGamma = fy / gammaM0;

    AxialResistance& n = out.N;
    n.sectionClass = classes.of(Action::N).section();
    n.A = n.Aeff = gross.area;
    if (n.sectionClass == 4) {
        n.effective = type == 1 ? effectiveOf(angleLegs(dimensions), dimensions, record, classes.epsilon, Action::N, 1)
                                : compressed(work);
        n.basis = Basis::Aeff;
        if (n.effective.lostMaterial) {
            n.Aeff = n.effective.area;
            n.eNx = n.effective.x - gross.x;
            n.eNy = n.effective.y - gross.y;
        }
    }
    n.NcRd = n.Aeff * fyOverGamma;
    if (type == 1) return out;  // angles: axial compression only

    const Class classU = classes.of(Action::Mu).section(), classV = classes.of(Action::Mv).section();
    EffectiveSection topCompressed, sideCompressed;
    if (classU == 4) topCompressed = bent(work, true, +1);
    if (classV == 4) {
        sideCompressed = bent(work, false, +1);
        // A channel is not symmetric about v: the side with the smaller modulus governs.
        if (type == 5) {
            const EffectiveSection other = bent(work, false, -1);
            const auto modulus = [&](const EffectiveSection& e) {
                return e.lostMaterial ? e.modulus : static_cast<double>(p[Property::Wv]);
            };
            if (modulus(other) < modulus(sideCompressed)) sideCompressed = other;
        }
    }
    bendingByClass(out.Mu, classU, p[Property::Wplx], p[Property::Wu], &topCompressed, fyOverGamma);
    bendingByClass(out.Mv, classV, p[Property::Wply], p[Property::Wv], &sideCompressed, fyOverGamma);
    out.V = shear(type, dimensions, fy, classes.epsilon, gammaM0);
    return out;
}

}  // namespace lomi::classify
