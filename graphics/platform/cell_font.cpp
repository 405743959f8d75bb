#include "graphics/platform/cell_font.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lomi::platform::cellfont {

namespace {

// Source row r of the 16-row glyph lands on row r * height / 16 of the cell.
std::vector<std::uint8_t> squeeze(int height) {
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
    auto& table = squeezed[cellHeight];
    if (!table) table = std::make_unique<std::vector<std::uint8_t>>(squeeze(cellHeight));
    return table->data() + character * cellHeight;
}

void appendUtf8(std::string& out, unsigned char character) {
    const char32_t c = character == 0 ? U' ' : unicode[character];
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int fromUnicode(char32_t character) {
    for (int byte = 1; byte < 256; ++byte)
        if (unicode[byte] == character) return byte;
    return -1;
}

}  // namespace lomi::platform::cellfont
