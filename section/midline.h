// The thin-walled model of a profile: every plate as its midline with its
// thickness, and the sectorial integration over it that gives the shear
// centre and the warping constant (Vlasov's theory of thin-walled bars;
// for a closed cell the sectorial coordinate carries Bredt's shear flow,
// so that the cell's walls warp without twisting the cell apart).
//
// The flanges' midlines run over each flange's whole width, reaching over
// the webs; the webs run between the flanges' midlines (a T's or an open
// box's webs down to their feet). Welds are left out: they stiffen the
// corners, which the model does not have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "section/profile.h"

namespace lomi::section {

struct MidlinePoint {
    double x = 0, y = 0;  // mm, in the profile's coordinates
};

// One straight wall from node `from` to node `to`.
struct MidlineWall {
    std::uint8_t from = 0, to = 0;
    double thickness = 0;  // mm
    bool inCell = false;   // a wall of the closed cell; the others are outstands
};

inline constexpr std::size_t maxMidlineNodes = 8;
inline constexpr std::size_t maxMidlineWalls = 8;

// Walls in traversal order: each starts at node 0 or at a node an earlier
// wall reached. A closed model lists its cell's walls first, once round the
// cell counter-clockwise from node 0 back to it.
struct MidlineModel {
    std::array<MidlinePoint, maxMidlineNodes> nodes{};
    std::array<MidlineWall, maxMidlineWalls> walls{};
    std::uint8_t nodeCount = 0, wallCount = 0;
    bool closed = false;
};

// The model of the dimensions as entered: P2 and P3 and the open box
// (S = 0) as trees, the box with a bottom flange as one cell with its four
// flange outstands.
MidlineModel midlineModel(const DimensionSet& dimensions);

struct SectorialProperties {
    bool found = false;  // false when the walls have no extent in both directions
    MidlinePoint shearCentre;
    // ∫ω² dA of the normalised sectorial coordinate about the shear centre,
    // mm⁶: the midline part of the warping constant.
    double midlineWarping = 0;
    // Σ t³/12 ∫ q² ds over the walls, q the distance along a wall from the
    // foot of the perpendicular from the shear centre, mm⁶: the warping of
    // each plate across its own thickness (a T's b³t³/144 + h³t³/36).
    double thicknessWarping = 0;
};

SectorialProperties sectorialProperties(const MidlineModel& model);

// Bredt's torsion constant of the model's cell, 4A²/∮ds/t with A the area
// the cell's midline encloses, mm⁴; 0 for an open model.
double cellTorsionConstant(const MidlineModel& model);

}  // namespace lomi::section
