/*
 * Holds the length unit in force and runs the screen that changes it. The command paints title,
 * prompt and notes once, then loops on keys, redrawing just the unit name. The arrows move a local
 * choice, which reaches the shared index and factor through setCurrentUnit() when Enter is
 * pressed.
 */
#include "graphics/screen_services/units.h"

#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"

namespace lomi::services {
namespace {

constexpr int unitCount = static_cast<int>(lengthUnits.size());
constexpr int titleText = 7;  // the label of main-menu entry 5
constexpr int promptMessage = 230, firstNoteMessage = 231, secondNoteMessage = 232;
constexpr int unitRow = 5, promptEnd = 50, unitColumn = 52;
namespace key = lomi::platform::key;

// Index and factor describe the same table entry and change together in setCurrentUnit(); the
// starting values match entry 0, millimetres.
int unitIndex = 0;
double unitFactor = 1.0;

void drawUnitName(int index) {
    setColours(colours().highlightText, colours().highlightBackground);
    writeAt(unitRow, unitColumn, lengthUnits[static_cast<std::size_t>(index)].name);
}

}  // namespace

double currentFactor() { return unitFactor; }
int currentUnit() { return unitIndex; }

void setCurrentUnit(int index) {
    // An index outside the table is ignored and the previous unit stays in force.
    if (index < 0 || index >= unitCount) return;
    unitIndex = index;
    unitFactor = lengthUnits[static_cast<std::size_t>(index)].factor;
}

int chooseLengthUnit() {
    const ColourScheme& s = colours();
    clearWorkArea();
    setColours(s.titleText, s.titleBackground);
    writeCentred(1, residentText(titleText));
    setColours(s.entryText, s.workBackground);
    writeRightAligned(unitRow, promptEnd, readMessage(promptMessage));
    setColours(s.noteText, s.workBackground);
    writeCentred(8, readMessage(firstNoteMessage));
    writeCentred(9, readMessage(secondNoteMessage));
    drawUnitName(unitIndex);

    // Kept apart from unitIndex so that currentUnit() and currentFactor() keep their old values
    // while the user is still stepping.
    int shown = unitIndex;
    for (;;) {
        const platform::Key pressed = platform::pc().readKey();
        if (platform::isExtended(pressed.character)) {
            // Other extended keys are skipped here, and ordinary keys but Enter fall through
            // below, so Esc does not leave the screen.
            if (pressed.scan != key::upScan && pressed.scan != key::downScan) continue;
            shown = stepCyclic(shown, unitCount, pressed.scan);
            drawUnitName(shown);
        } else if (pressed.character == key::enter) {
            setCurrentUnit(shown);
            return 0;
        }
    }
}

}  // namespace lomi::services
