// Desktop keys as the BIOS keyboard service reports them.
#include <SDL.h>

#include "codec/utf8.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/window_backend.h"

namespace lomi::platform {

namespace {

// Turns SDL key presses and text input into BIOS keys, each a character paired with a scan code,
// by searching small constant tables. A press takes one of two paths. Keys that type nothing
// become complete at once in biosKeyFromPress, while for typing keys the caller keeps the result
// of biosScanCode and hands it to biosKeysFromText when the text event follows. No state is held
// here, so the caller must carry the scan code from the press to its text.
struct ScanEntry {
    SDL_Scancode sdl;
    int bios;
};

// Scan codes of the keys that type characters, for the text they produce.
constexpr ScanEntry typingKeys[] = {
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
};

// The numeric keypad: digits with Num Lock, movement keys (character 0) without.
constexpr ScanEntry keypadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x47},          {SDL_SCANCODE_KP_8, key::upScan},   {SDL_SCANCODE_KP_9, key::pageUpScan},
    {SDL_SCANCODE_KP_4, key::leftScan}, {SDL_SCANCODE_KP_5, 0x4C},          {SDL_SCANCODE_KP_6, key::rightScan},
    {SDL_SCANCODE_KP_1, 0x4F},          {SDL_SCANCODE_KP_2, key::downScan}, {SDL_SCANCODE_KP_3, key::pageDownScan},
    {SDL_SCANCODE_KP_0, 0x52},          {SDL_SCANCODE_KP_PERIOD, 0x53},
};

// These share their scan codes with the keypad keys, Home and keypad 7 both being 0x47; only the
// character put beside the code tells the two blocks apart. biosScanCode does not search this
// table.
constexpr ScanEntry cursorKeys[] = {
    {SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_UP, key::upScan},
    {SDL_SCANCODE_PAGEUP, key::pageUpScan},
    {SDL_SCANCODE_LEFT, key::leftScan},
    {SDL_SCANCODE_RIGHT, key::rightScan},
    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, key::downScan},
    {SDL_SCANCODE_PAGEDOWN, key::pageDownScan},
    {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
};

// The order matters: a key's index is added to 0x3B to give its scan code.
constexpr SDL_Scancode functionKeys[] = {
    SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5,
    SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10,
};

// Takes a table of any length and searches it from the front. The result 0 means not found, so no
// entry may have 0 as its BIOS code.
template <std::size_t N>
int lookUp(const ScanEntry (&table)[N], int sdlScancode) {
    for (const ScanEntry& entry : table)
        if (entry.sdl == sdlScancode) return entry.bios;
    return 0;
}

}  // namespace

int biosScanCode(int sdlScancode) {
    // The keypad's operators are found here, its digits and decimal point in the second table.
    if (int scan = lookUp(typingKeys, sdlScancode)) return scan;
    return lookUp(keypadKeys, sdlScancode);
}

std::optional<Key> biosKeyFromPress(int sdlScancode, unsigned sdlModifiers) {
    const bool shift = (sdlModifiers & KMOD_SHIFT) != 0;
    switch (sdlScancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key{key::enter, 0x1C};
        case SDL_SCANCODE_ESCAPE: return Key{key::esc, 0x01};
        // Shift+Tab has no character of its own, so it is reported as an extended key known by its
        // scan code.
        case SDL_SCANCODE_TAB: return shift ? Key{key::extendedKeypad, key::shiftTabScan} : Key{key::tab, 0x0F};
        case SDL_SCANCODE_BACKSPACE: return Key{key::backspace, 0x0E};
        default: break;
    }
    if (int scan = lookUp(cursorKeys, sdlScancode)) return Key{key::extendedCursor, scan};
    // F1 at index 0 gives 0x3B and F10 at index 9 gives 0x44.
    for (std::size_t i = 0; i < std::size(functionKeys); ++i)
        if (functionKeys[i] == sdlScancode) return Key{key::extendedKeypad, 0x3B + static_cast<int>(i)};
    if (int scan = lookUp(keypadKeys, sdlScancode)) {
        // Shift inverts Num Lock; typed digits come as text input.
        const bool digits = ((sdlModifiers & KMOD_NUM) != 0) != shift;
        // With Num Lock on and Shift held, digits is false and keypad 8 moves up; with neither,
        // likewise. Keypad 5 has no movement to report, so it gives nothing in either state.
        if (digits || sdlScancode == SDL_SCANCODE_KP_5) return std::nullopt;
        return Key{key::extendedKeypad, scan};
    }
    return std::nullopt;
}

std::vector<Key> biosKeysFromText(std::string_view utf8, int scan) {
    std::vector<Key> keys;
    // The step is taken inside the body, by the length of the character just read, so that length
    // must be at least 1 even for a broken sequence or the loop would not end.
    for (std::size_t i = 0; i < utf8.size();) {
        const codec::Utf8Character typed = codec::readUtf8Character(utf8, i);
        i += typed.length;
        // The index has already moved on, so skipping here still lets the rest of the text be
        // read.
        if (!typed.wellFormed) continue;  // a broken sequence types nothing
        const int character = cp437FromUnicode(typed.code);
        // α is 0xE0, the mark of the cursor block; scan code 0 tells it apart,
        // as when it is typed on the keypad with Alt.
        if (character >= 0) keys.push_back(Key{character, character == key::extendedCursor ? 0 : scan});
    }
    return keys;
}

}  // namespace lomi::platform
