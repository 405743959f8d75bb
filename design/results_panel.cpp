// The results panel: a text screen with the properties and dimensions of the
// profile just computed, in the current length unit.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "design/editor.h"
#include "design/graphics_restart.h"
#include "graphics/format.h"
#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "section/families.h"

namespace lomi::design {

using section::Dimension;
using section::Family;
using section::Property;

namespace {

namespace message {
constexpr int title = 19;
constexpr int background = 20;
constexpr int pressAKey = 21;
constexpr int unitLabel = 200;
}  // namespace message

constexpr int kColumns = 80;
constexpr int kFirstBackgroundRow = 2;
constexpr int kLastBackgroundRow = 24;
constexpr int kUnitRow = 23;
constexpr int kKeyRow = 24;

// Which profiles show a row.
enum class Shown { Always, ShearCentre, PlasticModuli };

struct PropertyCell {
    int row;
    int column;
    std::string_view label;
    Property property;
    int lengthPower;  // the value is shown divided by the factor to this power
    std::string_view unitText = {};
    Shown shown = Shown::Always;
};

constexpr PropertyCell kPropertyCells[] = {
    {5, 1, "  A  = ", Property::A, 2},
    {5, 32, "  Wu = ", Property::Wu, 3},
    {5, 63, "  XcT= ", Property::XcT, 1, {}, Shown::ShearCentre},
    {6, 1, "  p  = ", Property::p, 0, " N/m"},
    {6, 32, "  Wv = ", Property::Wv, 3},
    {6, 63, "  YcT= ", Property::YcT, 1, {}, Shown::ShearCentre},
    {7, 1, "  Xg = ", Property::Xg, 1},
    {7, 32, "  Wplx= ", Property::Wplx, 3, {}, Shown::PlasticModuli},
    {7, 63, "  xcT= ", Property::xcT, 1, {}, Shown::ShearCentre},
    {8, 1, "  Yg = ", Property::Yg, 1},
    {8, 32, "  Wply= ", Property::Wply, 3, {}, Shown::PlasticModuli},
    {8, 63, "  ycT= ", Property::ycT, 1, {}, Shown::ShearCentre},
    {10, 1, "  Ix = ", Property::Ix, 4},
    {10, 32, "  It = ", Property::It, 4},
    {10, 63, "  Iu = ", Property::Iu, 4},
    {11, 1, "  Iy = ", Property::Iy, 4},
    {11, 32, "  \xEA  = ", Property::Ob, 2},
    {11, 63, "  Iv = ", Property::Iv, 4},
    {12, 1, "  ix = ", Property::ix, 1},
    {12, 32, "  Sl = ", Property::Sl, 0, " mq/m"},
    {12, 63, "  iu = ", Property::iu, 1},
    {13, 1, "  iy = ", Property::iy, 1},
    {13, 32, "  Sp = ", Property::Sp, 0, " mq/kN"},
    {13, 63, "  iv = ", Property::iv, 1},
    {14, 1, "  Ixy= ", Property::Ixy, 4},
    {14, 63, "  \xE0  = ", Property::alpha, 0},
};

struct DimensionCell {
    int row;
    int column;
    Dimension dimension;
};

constexpr DimensionCell kP2Cells[] = {
    {17, 1, Dimension::B},  {17, 63, Dimension::F}, {18, 1, Dimension::H},
    {18, 63, Dimension::T}, {19, 1, Dimension::W},  {19, 63, Dimension::Throat},
};
constexpr DimensionCell kP3Cells[] = {
    {17, 1, Dimension::B},  {17, 63, Dimension::F}, {18, 1, Dimension::C},
    {18, 63, Dimension::S}, {19, 1, Dimension::H},  {19, 63, Dimension::T},
    {20, 1, Dimension::W},  {20, 63, Dimension::X}, {21, 32, Dimension::Throat},
};
constexpr DimensionCell kP4Cells[] = {
    {17, 1, Dimension::B}, {17, 63, Dimension::F}, {18, 1, Dimension::C},       {18, 63, Dimension::S},
    {19, 1, Dimension::H}, {19, 63, Dimension::T}, {20, 1, Dimension::L},       {20, 63, Dimension::W},
    {21, 1, Dimension::X}, {21, 63, Dimension::Z}, {22, 32, Dimension::Throat},
};

std::span<const DimensionCell> dimensionCells(Family family) {
    switch (family) {
        case Family::P2:
            return kP2Cells;
        case Family::P3:
            return kP3Cells;
        case Family::P4:
            return kP4Cells;
    }
    return {};
}

std::string formatted(double value) {
    std::array<char, 64> text{};
    graphics::formattedWrite(text, "E10.3", {value});
    return text.data();
}

// Writes text at (row, column) cut at the last column, so that nothing wraps
// or scrolls whatever the message file holds.
void writeAt(int row, int column, std::string_view text) {
    auto& screen = platform::pc();
    const auto room = static_cast<std::size_t>(kColumns - column + 1);
    screen.setTextPosition(row, column);
    screen.outText(text.substr(0, std::min(text.size(), room)));
}

std::string dimensionLabel(Dimension dimension) {
    if (dimension == Dimension::Throat) return "  sl = ";
    return "  " + std::string(section::screenLabel(dimension)) + "  = ";
}

}  // namespace

std::string_view unitName(double factor) {
    for (const services::LengthUnit& unit : services::lengthUnits) {
        if (unit.factor != factor) continue;
        std::string_view name = unit.name;
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        return name;
    }
    return {};
}

int showResults(const section::ProfileRecord& record, const section::DimensionSet& dimensions,
                section::ProfileType type) {
    auto& screen = platform::pc();
    if (!screen.setVideoMode(platform::mode::colourText) && !screen.setVideoMode(platform::mode::monoText))
        return kResultsNoTextMode;

    const auto& scheme = services::colours();
    screen.setBackgroundColour(scheme.resultsBackground);
    screen.setTextColour(scheme.resultsText);
    writeAt(1, 1, services::readMessage(message::title));
    const std::string background = services::readMessage(message::background);
    for (int row = kFirstBackgroundRow; row <= kLastBackgroundRow; ++row) writeAt(row, 1, background);

    const double f = services::currentFactor();
    const float f1 = static_cast<float>(f);
    const std::array<double, 5> powers{1.0, f, f1 * f1, f1 * f1 * f1, f1 * f1 * f1 * f1};
    const bool shearCentre = section::showsShearCentre(type, dimensions);
    const bool plastic = section::showsPlasticModuli(type);
    for (const PropertyCell& cell : kPropertyCells) {
        if ((cell.shown == Shown::ShearCentre && !shearCentre) || (cell.shown == Shown::PlasticModuli && !plastic))
            continue;
        const double value = record.properties[cell.property] / powers[static_cast<std::size_t>(cell.lengthPower)];
        writeAt(cell.row, cell.column, std::string(cell.label) + formatted(value) + std::string(cell.unitText));
    }
    for (const DimensionCell& cell : dimensionCells(dimensions.family)) {
        double value = dimensions.get(cell.dimension);
        if (cell.dimension == Dimension::Throat) value *= std::sqrt(2.0);  // shown as the weld leg
        writeAt(cell.row, cell.column, dimensionLabel(cell.dimension) + formatted(value / f));
    }

    screen.setTextColour(scheme.noteText);
    writeAt(kUnitRow, 1, services::readMessage(message::unitLabel) + std::string(unitName(f)));
    writeAt(kKeyRow, 1, services::readMessage(message::pressAKey));

    services::discardPendingKeys();
    // The whole key is read, so that an extended key leaves no second code behind.
    const platform::Key key = screen.readKey();
    startGraphicsModeOrStop();
    return key.character == platform::key::extendedCursor ? platform::key::extendedKeypad : key.character;
}

}  // namespace lomi::design
