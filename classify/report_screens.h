// The classification's report screens: the section drawn to scale with every
// plate part filled in the colour of its class, the class digits beside the
// parts, the action's caption at the top and the class of the whole section
// at the bottom. One screen per family; each waits for a key.
#pragma once

#include <string_view>

#include "classify/rules.h"
#include "graphics/layout.h"
#include "section/profile.h"

namespace lomi::classify {

struct ReportScreen {
    graphics::Rect rectangle;  // the screen rectangle of the layout
    section::ProfileType type = 0;
    std::string_view caption;  // "N", "Mu" or "Mv"
};

// Each draws its screen for the family's dimensions and returns after a key
// (keys typed before stay and are read first). A type not of the family
// draws nothing and returns at once, and so does the P4 screen without a
// bottom flange (S = 0). The classes are those of classify's ActionClasses.
// The raster fonts are registered (registerClassificationFonts).
void showP2Report(const ReportScreen& screen, const section::DimensionSet& dimensions, Class web, Class flange);
void showP3Report(const ReportScreen& screen, const section::DimensionSet& dimensions, Class web, Class topFlange,
                  Class bottomFlange);
void showP4Report(const ReportScreen& screen, const section::DimensionSet& dimensions, Class web, Class topFlange,
                  Class bottomFlange, Class bottomOutstand, Class topOutstand);

// The screen of the type's family for one action's classes.
void showReport(const ReportScreen& screen, const section::DimensionSet& dimensions, const ActionClasses& classes);

}  // namespace lomi::classify
