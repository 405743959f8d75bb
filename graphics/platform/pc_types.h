// The small types the PC's face (pc.h) and its devices (the text grid, the
// video modes, the backends, the key script) share, so that a device names
// them without the whole face.
#pragma once

namespace lomi::platform {

// Video modes by their BIOS numbers.
namespace mode {
constexpr int restore = -1;    // the mode found at start
constexpr int colourText = 3;  // 80 x 25, 16 colours
constexpr int greyText = 2;    // 80 x 25, grey shades
constexpr int monoText = 7;    // 80 x 25, monochrome adapter
constexpr int vga16 = 18;      // 640 x 480, 16 colours
constexpr int vga2 = 17;       // 640 x 480, 2 colours
constexpr int ega16 = 16;      // 640 x 350, 16 colours (4 with little memory)
constexpr int egaMono = 15;    // 640 x 350, monochrome
constexpr int hercules = 8;    // 720 x 348, monochrome
constexpr int cga2 = 6;        // 640 x 200, 2 colours
}  // namespace mode

enum class Adapter { Mda, Cga, Ega, Mcga, Vga, Hercules };
enum class Monitor { Colour, Mono };

// The emulated display hardware (setting LOMI_ADAPTER): adapter, its memory
// and the monitor attached. The modes each one grants are listed in
// video_modes.h.
enum class DisplayHardware { Vga, Ega, Ega64, EgaMono, Cga, Hercules, Mcga, VgaMono, Mda };

// A key as the BIOS delivers it. Extended keys have character 0 (numeric
// keypad, function keys, Shift-Tab) or 0xE0 (the separate cursor block).
struct Key {
    int character = 0;
    int scan = 0;
};

// Character codes and scan codes the screens act on.
namespace key {
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int esc = 27;
constexpr int extendedKeypad = 0;     // character of an extended key ...
constexpr int extendedCursor = 0xE0;  // ... of the separate cursor block
constexpr int shiftTabScan = 0x0F;
constexpr int upScan = 0x48;
constexpr int downScan = 0x50;
constexpr int leftScan = 0x4B;
constexpr int rightScan = 0x4D;
constexpr int pageUpScan = 0x49;
constexpr int pageDownScan = 0x51;
}  // namespace key

// True for the first code of an extended key (its character is 0 or 0xE0).
constexpr bool isExtended(int character) {
    return character == key::extendedKeypad || character == key::extendedCursor;
}

// Cursor shapes for setCursorShape.
namespace cursor {
constexpr int hidden = 0x2000;
constexpr int underline = 0x0607;
}  // namespace cursor

enum class Clear { Screen, Window };

// Text positions and windows are 1-based (row, column), as on the text screen.
struct TextPosition {
    int row = 1;
    int column = 1;
};

}  // namespace lomi::platform
