// Section analysis: integrates a plate-and-weld outline into area, centroid,
// second moments, principal axes, elastic moduli, radii of gyration, weight
// and the two surface values.
#pragma once

#include "section/profile.h"

namespace lomi::section {

inline constexpr int statusNoArea = 1;
inline constexpr int statusNoDistanceU = 3;
inline constexpr int statusNoDistanceV = 4;

// Reads the perimeter in millimetres from the record's Sl and stores A, Ix,
// Iy, Ixy, Wu, Wv, ix, iy, alpha, p, Iu, Iv, iu, iv, Xg, Yg, Sl and Sp.
// Returns statusOk, or statusNoArea / statusNoDistanceU /
// statusNoDistanceV for a degenerate outline, in which case the record is
// left as it was.
int analyseSection(const SectionOutline& outline, ProfileRecord& record);

// The sums one element adds (area, first and second moments about the
// coordinate axes); the weld's own second moments use divisors 36 and 72.
struct AreaMoments {
    double area = 0, firstX = 0, firstY = 0, secondXX = 0, secondYY = 0, productXY = 0;
};

AreaMoments plateMoments(const Plate& plate);
AreaMoments weldMoments(const FilletWeld& weld);

}  // namespace lomi::section
