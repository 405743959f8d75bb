// The design check of the current profile from the main menu: an input
// screen for the steel, the actions and the member, then a results screen
// with the section beside every check, and the calculation report on a key.
// The checks themselves are member/profile_check's, as on the command line.
#pragma once

#include <array>
#include <cstdint>

namespace lomi::check {

// What the input screen asks, as typed: the steel as a grade name or a
// yield strength, forces in kN, moments in kN m, the length in m. Kept for
// the next check of the run.
struct CheckInput {
    std::array<char, 13> steel{'S', '3', '5', '5'};  // the field's 12 characters and its end
    double fu = 510, betaW = 0.9;                    // N/mm^2 and the weld factor, for a steel given by fy
    double NEd = 0, MuEd = 0, MvEd = 0, VEd = 0;     // kN, kN m
    double length = 0;                               // m; 0: the section alone
    double shape = 1;                                // 1 uniform, 2 linear, 3 distributed load, 4 point load
    double psi = 1;                                  // end moment ratio of a linear diagram
    double loadAt = 2;                               // 1 top flange, 2 shear centre, 3 bottom
};

// The values of this run (tests start them afresh).
CheckInput& checkInputMemory();

// The main screen the output file prompt of the report stands on, drawn by
// the shell that owns it; none leaves the prompt on a bare text screen.
void useMainScreen(bool (*draw)());

// Main-menu entry "Check the section"; does nothing without a current profile.
int checkSectionCommand();

}  // namespace lomi::check
