// The length units in which lengths are shown and typed. Lengths are held in
// millimetres; a shown value is the held one divided by the unit's factor to
// the power of the quantity's length dimension.
#pragma once

#include <array>
#include <string_view>

namespace lomi::services {

struct LengthUnit {
    std::string_view name;  // four characters, so a shorter name hides a longer one
    double factor;          // millimetres per unit
};

inline constexpr std::array<LengthUnit, 7> lengthUnits = {{
    {" mm ", 1.0},
    {" cm ", 10.0},
    {" dm ", 100.0},
    {"  m ", 1000.0},
    {" in ", 25.4},
    {" ft ", 304.8},
    {" yd ", 914.4},
}};

// The name of the unit of this factor as text shows it, without the blanks
// that pad it to four characters ("mm", "m", "in"); empty for a factor that
// is no unit of the table.
constexpr std::string_view unitName(double factor) {
    for (const LengthUnit& unit : lengthUnits) {
        if (unit.factor != factor) continue;
        std::string_view name = unit.name;
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        return name;
    }
    return {};
}

// Millimetres per display unit of the chosen unit (1 at program start).
double currentFactor();
int currentUnit();

// Makes the unit of this index (0 to 6) the current one.
void setCurrentUnit(int index);

// The command of main-menu entry 5: the unit screen in the work area; up and
// down arrows step through the units, Enter takes the one shown.
int chooseLengthUnit();

}  // namespace lomi::services
