// The design command: the type-selection grid of the main menu.
#pragma once

#include <string>

#include "graphics/layout.h"
#include "section/profile.h"

namespace lomi::design {

// Main-menu command: runs the grid and reports an editor failure by number.
// The menu's entries follow the current profile store. Returns 0.
[[nodiscard]] int designCommand();

// ---------------------------------------------------------------------------
// The grid's parts, for the command and its tests.

// Two pages of 2 x 3 cells, numbered 1 2 3 / 4 5 6; page 1 holds types 1-6,
// page 2 types 7-9 and three empty cells (10-12).
struct GridPosition {
    int page = 1;
    int cell = 1;
};

inline constexpr int gridCells = 6;

// (page - 1) * 6 + cell.
int selectedType(GridPosition position);

// Where a key code (the character, or the scan code of an extended key)
// moves the selection: arrows within the page without wrapping, page keys
// to the other page keeping the cell. Other codes leave it alone.
GridPosition moveInGrid(GridPosition position, int code);

// The graphics work area of the screen: the frame of text cells around it
// left free for the status lines.
graphics::Rect gridWorkArea(const graphics::GraphicsLayout& layout);

// The rectangle of cell 1-6 in the work area.
graphics::Rect gridCellRect(const graphics::Rect& workArea, int cell);

// The editor the grid opens; the command passes editProfile.
using OpenEditor = int (*)(section::ProfileType type, const graphics::Rect& workArea);

// Runs the grid in a graphics mode (started here; none is a fatal stop) until
// Esc or an editor ends. Returns 0 after Esc, after an empty cell and after an
// editor that returned 0 or 27; the editor's failure status otherwise.
[[nodiscard]] int runTypeGrid(OpenEditor openEditor);

// The design command with the given editor: the grid, and the report of a
// failed editor on the cleared screen, which stays until a key is pressed.
[[nodiscard]] int runDesign(OpenEditor openEditor);

// "Errore numero n. Consultare leggimi.doc.\n": the report of a failed editor.
std::string editorFailureText(int status);

}  // namespace lomi::design
