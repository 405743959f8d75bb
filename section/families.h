// The section properties of the three families: each builds its outline,
// runs the section analysis and adds torsion constant, overall height,
// painted surface, enclosed area, plastic moduli and shear centre.
#pragma once

#include "section/profile.h"

namespace lomi::section {

// Returned by computeProfile when the dimensions belong to another family
// than the type, or the type is not 1 to 9.
inline constexpr int statusWrongFamily = 2;

// Each returns statusOk, statusDegenerateSection when the section analysis
// fails, or statusNoShearCentre (P3, P4) when Iu or Iv is not positive. The
// record's name is left as the caller wrote it.
[[nodiscard]] int computeP2(const DimensionSet& dimensions, ProfileType type, ProfileRecord& record,
                            SectionOutline& outline);
[[nodiscard]] int computeP3(const DimensionSet& dimensions, ProfileType type, ProfileRecord& record,
                            SectionOutline& outline);
[[nodiscard]] int computeP4(const DimensionSet& dimensions, ProfileType type, ProfileRecord& record,
                            SectionOutline& outline);

// The computation of the type's family: statusOk, the family's status,
// statusDegenerateSection when the analysis failed, or statusNotFinite when a
// property is not a finite single-precision number.
[[nodiscard]] int computeProfile(const DimensionSet& dimensions, ProfileType type, ProfileRecord& record,
                                 SectionOutline& outline);

// The outline alone: the geometry of the dimensions rounded to single
// precision (section/geometry.h), as the analysis integrates it.
void buildSectionOutline(const DimensionSet& dimensions, SectionOutline& outline);

// Whether the family computes plastic moduli for this profile (symmetric T,
// symmetric I or channel, symmetric box); otherwise Wplx = Wply = 0.
bool hasPlasticModuli(const DimensionSet& dimensions, ProfileType type);

// Whether the results show Wplx and Wply: only the types symmetric by their
// shape (2, 4, 5, 7, 8), unlike hasPlasticModuli, which also counts 3, 6 and 9
// when their dimensions happen to be symmetric.
bool showsPlasticModuli(ProfileType type);

// Whether the shear centre is shown: always for types 1-6, for the boxes 7 and
// 8 only with a bottom flange (S != 0), never for type 9 (two webs anywhere).
bool showsShearCentre(ProfileType type, const DimensionSet& dimensions);

}  // namespace lomi::section
