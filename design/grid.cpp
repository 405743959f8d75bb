// The type-selection grid: two pages of section thumbnails, a highlight
// moved by the arrow and page keys, and the editor of the chosen type.
#include "design/grid.h"

#include <array>
#include <string>
#include <vector>

#include "design/current_profile.h"
#include "design/editor.h"
#include "design/graphics_restart.h"
#include "drawing/primitives.h"
#include "drawing/section_drawing.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screens.h"
#include "graphics/status_lines.h"

namespace lomi::design {

using graphics::layout;
using graphics::Rect;
using section::Family;

namespace {

// Cells numbered above this, 10 to 12 on page 2, have no sample to draw and open no editor.
constexpr int lastType = 9;
constexpr int titleSize = 80;
constexpr int chooseTypeMessage = 14;
constexpr std::string_view thumbnailTitle = "         ";

// The thumbnails' dimensions in storage order, millimetres.
struct Sample {
    Family family;
    std::array<double, section::maxDimensionCount> values;
};

// Indexed by type - 1, so the order of the rows is the numbering of the types. A family with fewer
// dimensions leaves the rest of its array zero: the P2 rows give six values.
constexpr std::array<Sample, lastType> sampleProfiles{{
    {Family::P2, {100, 10, 150, 15, 0, 7}},
    {Family::P2, {100, 10, 150, 15, 70, 7}},
    {Family::P2, {100, 10, 150, 15, 40, 7}},
    {Family::P3, {100, 10, 150, 15, 180, 10, 70, 85, 10}},
    {Family::P3, {100, 10, 150, 15, 150, 15, 0, 0, 10}},
    {Family::P3, {100, 10, 120, 12, 150, 15, 30, 60, 10}},
    {Family::P4, {1500, 50, 50, 900, 60, 900, 40, 0, 0, 800, 28}},
    {Family::P4, {1500, 50, 50, 1200, 70, 900, 40, 200, 50, 700, 28}},
    {Family::P4, {1500, 50, 60, 900, 70, 600, 40, 245, 45, 400, 28}},
}};

// Needs a type from 1 to lastType, because the index is not checked; type 4 reads entry 3, the
// first P3 row.
section::DimensionSet sampleDimensions(int type) {
    const Sample& sample = sampleProfiles[type - 1];
    section::DimensionSet set = section::makeDimensionSet(sample.family);
    set.values = sample.values;
    return set;
}

// Paints over the whole work area, highlight included, so the caller has to show the highlight
// again afterwards.
void drawPage(const Rect& workArea, int page) {
    const auto& scheme = services::colours();
    auto& screen = platform::pc();
    graphics::fillPanel(scheme.panel, workArea);
    for (int cell = 1; cell <= gridCells; ++cell) {
        const Rect r = gridCellRect(workArea, cell);
        // The bevel reaches 3 pixels beyond the cell on each side. Its two triangles meet on the
        // diagonal from top right to bottom left, and the 8-pixel gap between cells keeps
        // neighbouring bevels apart.
        const auto left = static_cast<std::int16_t>(r.x1 - 3), top = static_cast<std::int16_t>(r.y1 - 3);
        const auto right = static_cast<std::int16_t>(r.x2 + 3), bottom = static_cast<std::int16_t>(r.y2 + 3);
        screen.setColour(scheme.bevelLight);
        drawing::triangle(drawing::fill_mode::filled, left, top, right, top, left, bottom);
        screen.setColour(scheme.bevelShadow);
        drawing::triangle(drawing::fill_mode::filled, right, bottom, right, top, left, bottom);

        // Page 2, cell 4 gives type 10, which takes the branch that only fills the cell with the
        // panel colour.
        const int type = selectedType({page, cell});
        if (type <= lastType) {
            drawing::drawSection(sampleDimensions(type), {.name = thumbnailTitle,
                                                          .mode = drawing::modeDimensions,
                                                          .viewport = r,
                                                          .textSize = titleSize,
                                                          .type = static_cast<section::ProfileType>(type)});
        } else {
            graphics::fillPanel(scheme.panel, r);
        }
    }
}

// The highlighted cell: its picture is kept so that the highlight can be
// taken off again by putting it back.
struct Highlight {
    std::vector<std::uint8_t> picture;
    Rect area;
    bool shown = false;
};

Rect highlightArea(const Rect& workArea, int cell) {
    const Rect r = gridCellRect(workArea, cell);
    return {r.x1 + 1, r.y1 + 1, r.x2, r.y2};
}

// Fills the cell with the cursor colour and combines the saved picture with it by exclusive or, so
// the drawing stays visible: a pixel of colour 0 takes the cursor colour, the others change
// theirs. A Highlight holds one picture, so the previous cell must be restored before this is
// called for another.
void showHighlight(Highlight& highlight, const Rect& workArea, int cell) {
    auto& screen = platform::pc();
    highlight.area = highlightArea(workArea, cell);
    const Rect& a = highlight.area;
    // Has to come before the fill, since this copy is both the drawing put back on top and the one
    // removeHighlight restores.
    screen.getImage(a.x1, a.y1, a.x2, a.y2, highlight.picture);
    graphics::fillPanel(services::colours().gridCursor, a);
    screen.putImage(a.x1, a.y1, highlight.picture, platform::Put::Xor);
    highlight.shown = true;
}

void removeHighlight(Highlight& highlight) {
    if (!highlight.shown) return;
    platform::pc().putImage(highlight.area.x1, highlight.area.y1, highlight.picture, platform::Put::Plain);
    highlight.shown = false;
}

int keyCode(const platform::Key& key) { return platform::isExtended(key.character) ? key.scan : key.character; }

// Lends the work area to the editor through the shared layout panel and puts the previous panel
// back afterwards. An empty cell or a null editor leaves the status at 0, and a cancelled edit
// (27) is also turned into 0, so a non-zero result means a real failure.
int openChosenEditor(OpenEditor openEditor, int type) {
    Rect& panel = layout().panel;
    const Rect kept = panel;
    panel = gridWorkArea(layout());
    graphics::fillPanel(services::colours().erase, panel);
    int status = 0;
    // The editor receives the layout's own panel by reference, so a change to layout().panel while
    // it runs also changes its work area.
    if (type <= lastType && openEditor != nullptr) status = openEditor(static_cast<section::ProfileType>(type), panel);
    graphics::fillPanel(services::colours().erase, panel);
    panel = kept;
    return status == editDone || status == editCancelled ? 0 : status;
}

}  // namespace

int selectedType(GridPosition position) { return (position.page - 1) * gridCells + position.cell; }

// A move that would leave the page is ignored: up takes cell 5 to 2 but leaves 2 where it is, and
// right stops at 3, which would otherwise run on to 4 in the next row.
GridPosition moveInGrid(GridPosition position, int code) {
    int& cell = position.cell;
    switch (code) {
        case platform::key::upScan:
            if (cell > 3) cell -= 3;
            break;
        case platform::key::downScan:
            if (cell < 4) cell += 3;
            break;
        case platform::key::rightScan:
            if (cell != 3 && cell != 6) cell += 1;
            break;
        case platform::key::leftScan:
            if (cell != 1 && cell != 4) cell -= 1;
            break;
        case platform::key::pageDownScan:
        case platform::key::pageUpScan:
            // Two pages: either key shows the other one.
            position.page = position.page == 1 ? 2 : 1;
            break;
        default: break;
    }
    return position;
}

Rect gridWorkArea(const graphics::GraphicsLayout& l) {
    // A layout without text dimensions counts as one column and one row, which avoids a division
    // by zero.
    const int columns = l.textColumns > 0 ? l.textColumns : 1;
    const int rows = l.textRows > 0 ? l.textRows : 1;
    // Width of one text column in pixels: 640 pixels and 80 columns give 1280 / 80 = 16 with no
    // remainder, halved to 8. The area then runs from x = 9 to 631, with one text row kept free
    // above and four below.
    const int cw = ((2 * l.nx / columns) - (2 * l.nx % columns)) / 2;
    return {cw + 1, l.ny / rows, l.nx - cw - 1, l.ny - (4 * l.ny / rows) - 1};
}

Rect gridCellRect(const Rect& workArea, int cell) {
    // Three columns need four gaps of 8 pixels, hence 32; two rows need three, hence 24. With x
    // from 9 to 631 the width is 590 / 3, rounded to 197, and the columns start at 17, 222 and
    // 427.
    const int cw3 = graphics::nearestInt((workArea.x2 - workArea.x1 - 32) / 3.0);
    const int ch2 = graphics::nearestInt((workArea.y2 - workArea.y1 - 24) / 2.0);
    const int column = (cell - 1) % 3;
    const int row = (cell - 1) / 3;
    Rect r;
    r.x1 = (cw3 + 8) * column + workArea.x1 + 8;
    r.x2 = r.x1 + cw3;
    r.y1 = (ch2 + 8) * row + workArea.y1 + 8;
    r.y2 = r.y1 + ch2;
    return r;
}

// Shows one highlighted cell at a time and handles one key per turn. Enter leaves the grid for
// good: when the editor ends, its status is returned and the grid is not drawn again.
int runTypeGrid(OpenEditor openEditor) {
    auto& screen = platform::pc();
    screen.restoreStartMode();
    startGraphicsModeOrStop();

    const Rect workArea = gridWorkArea(layout());
    layout().panel = workArea;
    GridPosition position;
    drawPage(workArea, position.page);

    Highlight highlight;
    showHighlight(highlight, workArea, position.cell);
    graphics::showStatusMessage(chooseTypeMessage, services::colours().prompt, 2, 1);

    for (;;) {
        const int code = keyCode(screen.readKey());
        if (code == platform::key::enter) return openChosenEditor(openEditor, selectedType(position));
        if (code == platform::key::esc) {
            graphics::blankStatusLines("123");
            graphics::fillPanel(services::colours().erase, workArea);
            return 0;
        }
        const GridPosition next = moveInGrid(position, code);
        // The page is compared first because a page key keeps the cell number. A blocked move or
        // an unknown key changes neither, so nothing is repainted.
        if (next.page != position.page) {
            removeHighlight(highlight);
            drawPage(workArea, next.page);
            // Must follow drawPage, so that the picture saved is the new page's thumbnail and not
            // the old one.
            showHighlight(highlight, workArea, next.cell);
        } else if (next.cell != position.cell) {
            removeHighlight(highlight);
            showHighlight(highlight, workArea, next.cell);
        }
        position = next;
    }
}

std::string editorFailureText(int status) {
    return "Errore numero " + std::to_string(status) + ". Consultare leggimi.doc.\n";
}

int designCommand() { return runDesign(&editProfile); }

int runDesign(OpenEditor openEditor) {
    const int status = runTypeGrid(openEditor);
    if (status != 0) {
        auto& screen = platform::pc();
        screen.clearScreen(platform::Clear::Screen);
        screen.setTextPosition(10, 1);
        screen.outText(editorFailureText(status));
        // The menu's redraw would wipe the report at once: it stays until a key.
        static_cast<void>(screen.readKey());
    }
    return 0;
}

}  // namespace lomi::design
