// The dimension editors of the three families and the results panel.
#pragma once

#include <string_view>

#include "graphics/layout.h"
#include "graphics/screen_services/units.h"
#include "section/profile.h"

namespace lomi::design {

// Editor status codes.
inline constexpr int editDone = 0;  // computed, left with Esc
inline constexpr int editNoMemory = 1;
inline constexpr int editNoShearCentre = 3;
inline constexpr int editPanelFailed = 5;  // the results panel could not set a text mode
inline constexpr int editCancelled = 27;

// Leads the user from the family's remembered dimensions to a computed
// current profile of `type` in the work area.
[[nodiscard]] int editProfile(section::ProfileType type, const graphics::Rect& workArea);

// Leaves the store without a profile (count 0, current index 0), keeping the
// current type: what a design that failed after replacing the profile leaves.
void clearCurrentProfile();

inline constexpr int resultsNoTextMode = -1;

// The results panel of the computed current profile; returns the character
// code of the key that closed it (both codes of an extended key are read, so
// an arrow gives 0 and leaves nothing waiting), or resultsNoTextMode.
[[nodiscard]] int showResults(const section::ProfileRecord& record, const section::DimensionSet& dimensions,
                              section::ProfileType type);

// The name the results panel gives the unit of this factor ("mm", "cm", ...).
using services::unitName;

}  // namespace lomi::design
