// The results screen of the design check and the calculation report it
// writes on a key.
#pragma once

#include "graphics/layout.h"
#include "member/profile_check.h"
#include "section/profile.h"

namespace lomi::check {

// A profile checked: the current one and what the checks made of it.
struct CheckedProfile {
    section::ProfileType type = 0;
    const section::DimensionSet& dimensions;
    const section::ProfileRecord& record;
    const member::ProfileCheck& result;
    graphics::Rect area;  // the work area of the graphics screen
};

enum class ResultsChoice { Back, Report };

// The section drawn beside the table of every check (clause, resistance,
// utilisation as a number and a bar), the governing check marked, the
// verdict under it; PgUp and PgDn page a table longer than the screen.
// Returns what the key chose.
ResultsChoice showCheckResults(const CheckedProfile& profile);

// The output file prompt on the main screen (drawn by `mainScreen` when
// there is one), then the calculation report into the file; the menu tells
// what was written.
void writeCalculationReport(const CheckedProfile& profile, bool (*mainScreen)());

}  // namespace lomi::check
