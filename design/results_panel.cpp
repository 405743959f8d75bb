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
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"
#include "section/display_units.h"
#include "section/families.h"

namespace lomi::design {

using section::Dimension;
using section::Family;
using section::Property;

namespace {

namespace message {
// Numbers passed to readMessage. The background text is repeated on each row from 2 to 24 and the
// other texts are written over it.
constexpr int title = 19;
constexpr int background = 20;
constexpr int pressAKey = 21;
constexpr int unitLabel = 200;
}  // namespace message

constexpr int screenColumns = 80;
constexpr int firstBackgroundRow = 2;
constexpr int lastBackgroundRow = 24;
// Directly below row 22, the last one the dimension tables use, so a further dimension row would
// collide with the unit label.
constexpr int unitLabelRow = 23;
constexpr int keyRow = 24;

// Which profiles show a row.
enum class Shown { Always, ShearCentre, PlasticModuli };

// One property at a fixed place on the screen. Since each cell carries its own row and column, the
// order of the table does not matter and a hidden cell leaves a gap instead of moving the others.
struct PropertyCell {
    int row;
    int column;
    std::string_view label;
    Property property;
    std::string_view unitText = {};  // Italian
    Shown shown = Shown::Always;
    // Empty means that the English panel uses unitText as well, as it does for " N/m".
    std::string_view englishUnitText = {};  // "m²" in code page 437
};

// Three columns start at 1, 32 and 63. In the last one 18 characters remain, which a
// seven-character label and a ten-character number almost fill, so the texts with a unit stand in
// the first two columns.
constexpr PropertyCell propertyCells[] = {
    {5, 1, "  A  = ", Property::A},
    {5, 32, "  Wu = ", Property::Wu},
    {5, 63, "  XcT= ", Property::XcT, {}, Shown::ShearCentre},
    {6, 1, "  p  = ", Property::p, " N/m"},
    {6, 32, "  Wv = ", Property::Wv},
    {6, 63, "  YcT= ", Property::YcT, {}, Shown::ShearCentre},
    {7, 1, "  Xg = ", Property::Xg},
    {7, 32, "  Wplx= ", Property::Wplx, {}, Shown::PlasticModuli},
    {7, 63, "  xcT= ", Property::xcT, {}, Shown::ShearCentre},
    {8, 1, "  Yg = ", Property::Yg},
    {8, 32, "  Wply= ", Property::Wply, {}, Shown::PlasticModuli},
    {8, 63, "  ycT= ", Property::ycT, {}, Shown::ShearCentre},
    {10, 1, "  Ix = ", Property::Ix},
    {10, 32, "  It = ", Property::It},
    {10, 63, "  Iu = ", Property::Iu},
    {11, 1, "  Iy = ", Property::Iy},
    {11, 32, "  \xEA  = ", Property::Ob},
    {11, 63, "  Iv = ", Property::Iv},
    {12, 1, "  ix = ", Property::ix},
    {12, 32, "  Sl = ", Property::Sl, " mq/m", Shown::Always, " m\xFD/m"},
    {12, 63, "  iu = ", Property::iu},
    {13, 1, "  iy = ", Property::iy},
    {13, 32, "  Sp = ", Property::Sp, " mq/kN", Shown::Always, " m\xFD/kN"},
    {13, 63, "  iv = ", Property::iv},
    {14, 1, "  Ixy= ", Property::Ixy},
    {14, 63, "  \xE0  = ", Property::alpha},
};

// Has no label of its own, unlike PropertyCell; dimensionLabel builds it from the dimension.
struct DimensionCell {
    int row;
    int column;
    Dimension dimension;
};

constexpr DimensionCell p2Cells[] = {
    {17, 1, Dimension::B},  {17, 63, Dimension::F}, {18, 1, Dimension::H},
    {18, 63, Dimension::T}, {19, 1, Dimension::W},  {19, 63, Dimension::Throat},
};
constexpr DimensionCell p3Cells[] = {
    {17, 1, Dimension::B},  {17, 63, Dimension::F}, {18, 1, Dimension::C},
    {18, 63, Dimension::S}, {19, 1, Dimension::H},  {19, 63, Dimension::T},
    {20, 1, Dimension::W},  {20, 63, Dimension::X}, {21, 32, Dimension::Throat},
};
constexpr DimensionCell p4Cells[] = {
    {17, 1, Dimension::B}, {17, 63, Dimension::F}, {18, 1, Dimension::C},       {18, 63, Dimension::S},
    {19, 1, Dimension::H}, {19, 63, Dimension::T}, {20, 1, Dimension::L},       {20, 63, Dimension::W},
    {21, 1, Dimension::X}, {21, 63, Dimension::Z}, {22, 32, Dimension::Throat},
};

// The spans refer to the constant tables above, so they stay valid. A value outside the three
// families gives an empty span and thus no dimension rows.
std::span<const DimensionCell> dimensionCells(Family family) {
    switch (family) {
        case Family::P2: return p2Cells;
        case Family::P3: return p3Cells;
        case Family::P4: return p4Cells;
    }
    return {};
}

// The buffer starts zeroed, so the text written into it ends at a terminator when it is turned
// into a string.
std::string formatted(double value) {
    std::array<char, 64> text{};
    static_cast<void>(graphics::formattedWrite(text, "E10.3", {value}));  // a sound list, and room for it
    return text.data();
}

// Writes text at (row, column) cut at the last column, so that nothing wraps
// or scrolls whatever the message file holds.
void writeAt(int row, int column, std::string_view text) {
    // The column must not exceed 81, where the room is 0; beyond that the difference turns
    // negative and the cast makes it huge. Column 63 leaves 80 - 63 + 1 = 18 characters.
    auto& screen = platform::pc();
    const auto room = static_cast<std::size_t>(screenColumns - column + 1);
    screen.setTextPosition(row, column);
    screen.outText(text.substr(0, std::min(text.size(), room)));
}

std::string dimensionLabel(Dimension dimension) {
    // Written with one space fewer than the general form, so that the two-letter label keeps its
    // equals sign in line with the one-letter ones.
    if (dimension == Dimension::Throat) return "  sl = ";
    return "  " + std::string(section::screenLabel(dimension)) + "  = ";
}

}  // namespace

// Leaves graphics for a text mode, draws the panel, waits for one key and starts graphics again.
// If no text mode can be set it returns at once, without restarting the graphics mode.
int showResults(const section::ProfileRecord& record, const section::DimensionSet& dimensions,
                section::ProfileType type) {
    auto& screen = platform::pc();
    // The monochrome mode is tried only after the colour mode has been refused.
    if (!screen.setVideoMode(platform::mode::colourText) && !screen.setVideoMode(platform::mode::monoText))
        return resultsNoTextMode;

    const auto& scheme = services::colours();
    screen.setBackgroundColour(scheme.resultsBackground);
    screen.setTextColour(scheme.resultsText);
    writeAt(1, 1, services::readMessage(message::title));
    // The background has to be written before the cells, because it covers the same rows and would
    // wipe them.
    const std::string background = services::readMessage(message::background);
    for (int row = firstBackgroundRow; row <= lastBackgroundRow; ++row) writeAt(row, 1, background);

    const double f = services::currentFactor();
    const bool shearCentre = section::showsShearCentre(type, dimensions);
    const bool plastic = section::showsPlasticModuli(type);
    const bool english = services::messageLanguage() == services::Language::English;
    for (const PropertyCell& cell : propertyCells) {
        // The background text stays visible where a row is skipped.
        if ((cell.shown == Shown::ShearCentre && !shearCentre) || (cell.shown == Shown::PlasticModuli && !plastic))
            continue;
        const double value = section::displayedProperty(record.properties, cell.property, f);
        // The English text is chosen only where a cell has one: Sl changes from " mq/m" to its
        // superscript form, while p keeps the same unit in both languages.
        const std::string_view unit = english && !cell.englishUnitText.empty() ? cell.englishUnitText : cell.unitText;
        writeAt(cell.row, cell.column, std::string(cell.label) + formatted(value) + std::string(unit));
    }
    // The rows follow the family stored in the dimensions, not the type argument, which decides
    // only the shear centre and plastic rows.
    for (const DimensionCell& cell : dimensionCells(dimensions.family)) {
        writeAt(cell.row, cell.column,
                dimensionLabel(cell.dimension) + formatted(section::displayedDimension(dimensions, cell.dimension, f)));
    }

    screen.setTextColour(scheme.noteText);
    writeAt(unitLabelRow, 1, services::readMessage(message::unitLabel) + std::string(unitName(f)));
    writeAt(keyRow, 1, services::readMessage(message::pressAKey));

    // Keys typed ahead would otherwise close the panel before it could be read.
    services::discardPendingKeys();
    // The whole key is read, so that an extended key leaves no second code behind.
    const platform::Key key = screen.readKey();
    // Comes after the key has been read, since changing the mode takes the panel off the screen.
    startGraphicsModeOrStop();
    // Extended keys can arrive with either of two prefix codes; both are reported as the keypad
    // one, so a caller has a single value to test. The scan code is dropped, so the caller cannot
    // tell which arrow it was.
    return key.character == platform::key::extendedCursor ? platform::key::extendedKeypad : key.character;
}

}  // namespace lomi::design
