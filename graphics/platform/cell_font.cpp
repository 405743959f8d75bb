/*
 * Serves glyph rows by cell height: 16-row cells point straight into the built-in table, lower
 * ones into a table squeezed on first use and kept until the program ends, so returned pointers
 * stay valid.
 */
#include "graphics/platform/cell_font.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lomi::platform::cellfont {

namespace {

// Source row r of the 16-row glyph lands on row r * height / 16 of the cell.
std::vector<std::uint8_t> squeeze(int height) {
    // At height 8, source rows 6 and 7 both land on row 3, where OR keeps the pixels of both.
    std::vector<std::uint8_t> rows(256 * static_cast<std::size_t>(height), 0);
    for (int character = 0; character < 256; ++character)
        for (int row = 0; row < 16; ++row)
            rows[static_cast<std::size_t>(character * height + row * height / 16)] |= glyphs16[character][row];
    return rows;
}

}  // namespace

const std::uint8_t* glyphRows(int cellHeight, int character) {
    cellHeight = std::clamp(cellHeight, 1, 16);
    character &= 0xFF;
    if (cellHeight == 16) return glyphs16[character].data();
    static std::array<std::unique_ptr<std::vector<std::uint8_t>>, 16> squeezed;
    // Height 16 has returned above, so the index is 1 to 15.
    auto& table = squeezed[cellHeight];
    if (!table) table = std::make_unique<std::vector<std::uint8_t>>(squeeze(cellHeight));
    return table->data() + character * cellHeight;
}

}  // namespace lomi::platform::cellfont
