// Desktop keys as the BIOS keyboard service reports them.
#include <SDL.h>

#include <array>

#include "graphics/platform/window_backend.h"

namespace lomi::platform {

namespace {

constexpr int cursorBlock = 0xE0;  // character of the separate cursor keys

struct ScanEntry {
    SDL_Scancode sdl;
    int bios;
};

// Scan codes of the keys that type characters, for the text they produce.
constexpr ScanEntry typingKeys[] = {
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
};

// The numeric keypad: digits with Num Lock, movement keys (character 0) without.
constexpr ScanEntry keypadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
};

constexpr ScanEntry cursorKeys[] = {
    {SDL_SCANCODE_HOME, 0x47},   {SDL_SCANCODE_UP, 0x48},       {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4B},   {SDL_SCANCODE_RIGHT, 0x4D},    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50},   {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
};

constexpr SDL_Scancode functionKeys[] = {
    SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5,
    SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9, SDL_SCANCODE_F10,
};

template <std::size_t N>
int lookUp(const ScanEntry (&table)[N], int sdlScancode) {
    for (const ScanEntry& entry : table)
        if (entry.sdl == sdlScancode) return entry.bios;
    return 0;
}

// Unicode characters of code page 437 from 0x80 to 0xFF.
constexpr std::array<char16_t, 128> cp437Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Alias {
    char32_t unicode;
    int cp437;
};

// Characters a keyboard types that code page 437 shows under another
// code point: the section and pilcrow signs sit among the control codes.
constexpr Alias aliases[] = {
    {0x00A7, 0x15}, {0x00B6, 0x14}, {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2208, 0xEE},
};

// Decodes one UTF-8 sequence at text[i]; a malformed byte gives U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return value;
}

}  // namespace

int cp437FromUnicode(char32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
    for (std::size_t i = 0; i < cp437Upper.size(); ++i)
        if (cp437Upper[i] == character) return static_cast<int>(0x80 + i);
    for (const Alias& alias : aliases)
        if (alias.unicode == character) return alias.cp437;
    return -1;
}

int biosScanCode(int sdlScancode) {
    if (int scan = lookUp(typingKeys, sdlScancode)) return scan;
    return lookUp(keypadKeys, sdlScancode);
}

std::optional<Key> biosKeyFromPress(int sdlScancode, unsigned sdlModifiers) {
    const bool shift = (sdlModifiers & KMOD_SHIFT) != 0;
    switch (sdlScancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key{13, 0x1C};
    case SDL_SCANCODE_ESCAPE:
        return Key{27, 0x01};
    case SDL_SCANCODE_TAB:
        return shift ? Key{0, 0x0F} : Key{9, 0x0F};
    case SDL_SCANCODE_BACKSPACE:
        return Key{8, 0x0E};
    default:
        break;
    }
    if (int scan = lookUp(cursorKeys, sdlScancode)) return Key{cursorBlock, scan};
    for (std::size_t i = 0; i < std::size(functionKeys); ++i)
        if (functionKeys[i] == sdlScancode) return Key{0, 0x3B + static_cast<int>(i)};
    if (int scan = lookUp(keypadKeys, sdlScancode)) {
        // Shift inverts Num Lock; typed digits come as text input.
        const bool digits = ((sdlModifiers & KMOD_NUM) != 0) != shift;
        if (digits || sdlScancode == SDL_SCANCODE_KP_5) return std::nullopt;
        return Key{0, scan};
    }
    return std::nullopt;
}

std::vector<Key> biosKeysFromText(std::string_view utf8, int scan) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < utf8.size();) {
        const int character = cp437FromUnicode(decodeUtf8(utf8, i));
        // α is 0xE0, the mark of the cursor block; scan code 0 tells it apart,
        // as when it is typed on the keypad with Alt.
        if (character >= 0) keys.push_back(Key{character, character == cursorBlock ? 0 : scan});
    }
    return keys;
}

}  // namespace lomi::platform
