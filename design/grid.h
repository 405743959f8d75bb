// The design command: the type-selection grid of the main menu.
#pragma once

namespace lomi::design {

// Main-menu command: runs the grid, reports an editor failure by number and
// enables the entries that need a current profile. Returns 0.
int designCommand();

}  // namespace lomi::design
