// The elastic critical moment Mcr of lateral-torsional buckling of a
// simply supported thin-walled beam, by a finite-element eigenvalue analysis
// (EN 1993-1-1 6.3.2.2(2) leaves the method open; tabulated C1, C2, C3 are
// not used).
//
// The beam bends about its major axis u under a moment diagram M(x); it
// buckles by lateral bending v(x) about the minor axis, twist phi(x) and
// warping. The second-order energy of the buckled state is
//
//   1/2 ∫ (E·Iv·v''² + G·It·phi'² + E·Iw·phi''²) dx
//   + λ ∫ (M0·v''·phi + zj·M0·phi'² − 1/2·q0·zg·phi²) dx − λ/2·P0·zg·phi(L/2)²,
//
// with M0 the diagram of a peak |moment| of 1 N·mm, q0 and P0 the transverse
// loads that make it, zj the Wagner height of a mono-symmetric section and
// zg the height of the loads above the shear centre. Each field is cubic
// Hermite on every element (v, v', phi, phi' at the nodes); the critical
// factor λ is the smallest eigenvalue of (Ke + λ·Kg)·x = 0 on either side
// of zero. It is found by counting the negative pivots of an LDLᵀ
// factorisation of Ke + λ·Kg (the number of eigenvalues between 0 and λ,
// Sylvester's law of inertia, as Ke is positive definite), which brackets
// it alone, and the regula falsi on the determinant within the bracket.
//
// The matrices of one span (its length, end conditions, moment diagram and
// number of elements) are built once and reused for every section: they are
// linear in E·Iv, G·It, E·Iw, zj and zg.
#pragma once

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace lomi::member {

// An end condition of the buckling analysis: free (effective length factor
// 1) or fixed (0.5), at both ends alike.
enum class EndFixity { Free, Fixed };

// How the major-axis moment varies along a simply supported span.
enum class MomentShape {
    Uniform,           // end moments M and M
    Linear,            // end moments M and psi·M
    UniformLoad,       // a uniformly distributed transverse load
    MidspanPointLoad,  // one transverse point load at mid-span
};

struct SpanLoading {
    MomentShape shape = MomentShape::Uniform;
    double endMomentRatio = 1;  // psi of a linear diagram, from −1 to 1

    bool operator==(const SpanLoading&) const = default;
};

struct Span {
    double length = 0;                           // mm
    EndFixity lateralBending = EndFixity::Free;  // k_LT: v' at the ends
    EndFixity warping = EndFixity::Free;         // k_w: phi' at the ends
    SpanLoading loading;
    // Even, so that mid-span is a node: 16 elements are within 1.4e-4 of 256
    // over spans of 1 to 30 m, every diagram, fixity and load height.
    int elements = 16;

    bool operator==(const Span&) const = default;
};

// The section's stiffnesses and heights, in the analysis's sign convention:
// a positive moment compresses the +v side of the section.
struct BucklingSection {
    double lateralBendingStiffness = 0;  // E·Iv, N·mm²
    double torsionalStiffness = 0;       // G·It, N·mm²
    double warpingStiffness = 0;         // E·Iw, N·mm⁴
    // zj = βu/2, mm: positive when the flange on the +v side is the larger,
    // so that a positive moment, compressing it, buckles at a higher Mcr.
    double wagnerHeight = 0;
    // zg, mm: the height of the transverse loads above the shear centre
    // (towards +v); loads act towards −v for a positive moment, so loads
    // above the shear centre lower Mcr.
    double loadHeight = 0;
};

// The peak |moment| of the diagram at buckling, N·mm: `positive` for the
// diagram as given (its peak positive), `negative` for the diagram reversed
// (all moments and loads of the other sign). Infinite where the pencil has
// no eigenvalue on that side.
struct CriticalMoments {
    double positive = 0;
    double negative = 0;
};

class CriticalMomentAnalysis {
public:
    explicit CriticalMomentAnalysis(const Span& span);

    // Not const: the factorisation's workspace is kept between calls. One
    // object a thread; copy it for another.
    CriticalMoments criticalMoments(const BucklingSection& section);

    // One of them: the diagram as given (sign > 0) or reversed.
    double criticalMoment(const BucklingSection& section, int sign);

    int elements() const { return span_.elements; }

    // The relative width to which the critical factor is found.
    static constexpr double tolerance = 1e-8;

private:
    struct Pieces;
    using Matrix = Eigen::SparseMatrix<double>;

    // The number of eigenvalues between 0 and λ of the pencil of `section`,
    // and log|det| with the determinant's sign at λ.
    int negativePivots(const BucklingSection& section, double lambda, double& logDeterminant, int& sign);
    double criticalFactor(const BucklingSection& section, double direction, double estimate);
    // The uniform moment's closed form without the Wagner term: the size
    // the search starts from.
    double estimate(const BucklingSection& section) const;

    Span span_;
    // One matrix a term, all on one sparsity pattern so that a combination
    // is a sum of their value arrays.
    Matrix lateral_, torsion_, warping_, coupling_, wagner_, loadHeight_;
    Matrix combined_;
    Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::NaturalOrdering<int>> factorisation_;
};

// The closed form of a doubly or mono-symmetric beam under uniform moment
// with fork supports, used to bracket the analysis:
// Mcr = Pv·(zj + √(zj² + (kLT/kw)²·Iw/Iv + G·It/Pv)), Pv = π²E·Iv/(kLT·L)².
double uniformMomentCriticalMoment(const BucklingSection& section, double length, double lateralFactor,
                                   double warpingFactor);

}  // namespace lomi::member
