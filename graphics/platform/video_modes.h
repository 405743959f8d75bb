// The video modes of the emulated PC and which display hardware grants them.
//
// Modes granted by each LOMI_ADAPTER setting, as the real adapters (with the
// monitor named) would grant them through the BIOS:
//
//   setting    text 3  2  7   graphics 18  17  16     15  8   6   start mode
//   vga             x  x            x   x   x(16)           x       3
//   vgamono         x  x  x         x   x   x(16)  x        x       7
//   ega             x  x                    x(16)           x       3
//   ega64           x  x                    x(4)            x       3
//   egamono               x                            x            7
//   cga             x  x                                    x       3
//   mcga            x  x                x                   x       3
//   hercules              x                               x         7
//   mda                   x                                         7
//
// Reasons: a colour monitor cannot show the monochrome modes 7 and 15 (their
// timing needs a monochrome display), so colour VGA and EGA refuse them; an
// analogue monochrome monitor on a VGA shows every VGA mode in grey shades;
// the EGA with 64 KB has only two bit planes for mode 16, hence 4 colours;
// an EGA on a monochrome monitor offers only the monochrome modes 7 and 15;
// MCGA has the 640 x 480 two-colour mode but no 16-colour planes; Hercules
// adds its own 720 x 348 page to the MDA text mode. vgamono reports a
// monochrome monitor, so its colour palettes are shown as grey shades.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/platform/pc_types.h"

namespace lomi::platform {

struct ModeGeometry {
    int mode = 0;
    bool graphics = false;
    int width = 0;  // pixels (graphics modes)
    int height = 0;
    int textRows = 25;    // 80 columns always
    int cellHeight = 16;  // pixel rows of a character cell
    int cellWidth = 8;    // pixel columns of a character cell; glyphs are 8 wide
};

constexpr int textColumns = 80;
constexpr int cellWidth = 8;  // of the text modes
// Text modes are shown (window, screenshots) with 8 x 16 cells.
constexpr int textScreenWidth = textColumns * cellWidth;
constexpr int textScreenHeight = 25 * 16;

// nullptr for a number that is no mode of this PC.
const ModeGeometry* findMode(int mode);

bool grantsMode(DisplayHardware hardware, int mode);
int startMode(DisplayHardware hardware);
int modeColours(DisplayHardware hardware, int mode);  // 16 in text modes
Adapter adapterOf(DisplayHardware hardware);
Monitor monitorOf(DisplayHardware hardware);

// 0xRRGGBB for each palette index of the mode as the hardware shows it.
std::array<std::uint32_t, 16> modePalette(DisplayHardware hardware, int mode);

}  // namespace lomi::platform
