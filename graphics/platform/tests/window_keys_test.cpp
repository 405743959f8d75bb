/*
 * Checks how SDL key presses and typed text become BIOS-style pairs of character and scan code.
 * Keys such as Enter, arrows and F1 must come from the press itself, while letters, digits and
 * space must give nothing there and arrive as text instead, so one keystroke is not counted twice.
 * Text is converted from UTF-8 to code page 437 and paired with the scan code of the key that
 * typed it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "graphics/platform/window_backend.h"

namespace lomi::platform {
namespace {

struct PressCase {
    const char* name;
    SDL_Scancode scancode;
    unsigned modifiers;
    int character;  // -1: the press gives no key of its own
    // Not compared when character is -1; those rows just hold 0.
    int scan;
};

TEST(WindowKeys, PressesGiveBiosKeys) {
    // One scan code can come with two characters: Up gives 0xE0 with 0x48, keypad 8 without Num
    // Lock gives 0 with 0x48. Num Lock or Shift makes keypad 8 a digit, so its press yields no
    // key, yet Num Lock leaves Down and keypad Enter unchanged.
    const PressCase cases[] = {
        {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, 13, 0x1C},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, 0x1C},
        {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 0x01},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, 9, 0x0F},
        {"Shift-Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, 0, 0x0F},
        {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 0x0E},
        {"Up", SDL_SCANCODE_UP, KMOD_NONE, 0xE0, 0x48},
        {"Down", SDL_SCANCODE_DOWN, KMOD_NUM, 0xE0, 0x50},
        {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, 0xE0, 0x4B},
        {"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, 0xE0, 0x4D},
        {"PgUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, 0xE0, 0x49},
        {"PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0xE0, 0x51},
        {"Home", SDL_SCANCODE_HOME, KMOD_NONE, 0xE0, 0x47},
        {"End", SDL_SCANCODE_END, KMOD_NONE, 0xE0, 0x4F},
        {"Ins", SDL_SCANCODE_INSERT, KMOD_NONE, 0xE0, 0x52},
        {"Del", SDL_SCANCODE_DELETE, KMOD_NONE, 0xE0, 0x53},
        {"keypad Up", SDL_SCANCODE_KP_8, KMOD_NONE, 0, 0x48},
        {"keypad PgDn", SDL_SCANCODE_KP_3, KMOD_NONE, 0, 0x51},
        {"keypad Del", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0, 0x53},
        {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, -1, 0},
        {"keypad 8 with Shift", SDL_SCANCODE_KP_8, KMOD_RSHIFT, -1, 0},
        {"keypad 5", SDL_SCANCODE_KP_5, KMOD_NONE, -1, 0},
        {"F1", SDL_SCANCODE_F1, KMOD_NONE, 0, 0x3B},
        {"F10", SDL_SCANCODE_F10, KMOD_NONE, 0, 0x44},
        {"letter", SDL_SCANCODE_A, KMOD_NONE, -1, 0},
        {"space", SDL_SCANCODE_SPACE, KMOD_NONE, -1, 0},
        {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, -1, 0},
    };
    for (const PressCase& c : cases) {
        const auto key = biosKeyFromPress(c.scancode, c.modifiers);
        if (c.character < 0) {
            EXPECT_FALSE(key.has_value()) << c.name;
        } else {
            // ASSERT, not EXPECT: the lines below dereference key, which must not happen when it
            // is empty.
            ASSERT_TRUE(key.has_value()) << c.name;
            EXPECT_EQ(key->character, c.character) << c.name;
            EXPECT_EQ(key->scan, c.scan) << c.name;
        }
    }
}

TEST(WindowKeys, TypedTextBecomesCodePage437) {
    struct TextCase {
        const char* utf8;
        int character;  // -1: dropped
    };
    // Micro sign and Greek mu are different code points that share 0xE6. A lone 0xE8 byte is
    // incomplete UTF-8 and is dropped, not read as Latin-1.
    const TextCase cases[] = {
        {"a", 'a'},  {"Z", 'Z'},   {" ", ' '},       {"~", '~'},  {"è", 0x8A}, {"é", 0x82},
        {"à", 0x85}, {"ò", 0x95},  {"ù", 0x97},      {"ì", 0x8D}, {"°", 0xF8}, {"£", 0x9C},
        {"§", 0x15}, {"α", 0xE0},  {"Ω", 0xEA},      {"µ", 0xE6}, {"μ", 0xE6}, {"\xC2\xA0", 0xFF},
        {"€", -1},   {"\xE8", -1}, {"\xC0\xAF", -1},  // an overlong slash
    };
    for (const TextCase& c : cases) {
        const auto keys = biosKeysFromText(c.utf8, 0x1E);
        if (c.character < 0) {
            EXPECT_TRUE(keys.empty()) << c.utf8;
        } else {
            ASSERT_EQ(keys.size(), 1u) << c.utf8;
            EXPECT_EQ(keys[0].character, c.character) << c.utf8;
        }
    }
    // The 0x1E passed in has to give way to 0 here, since α is 0xE0, the character that arrow
    // presses carry. Index 0 exists because the loop would have ended the test on an empty result
    // for α.
    EXPECT_EQ(biosKeysFromText("α", 0x1E)[0].scan, 0);  // not mistaken for the cursor block
    // Several characters in one event keep their order.
    const auto keys = biosKeysFromText("1è€2", biosScanCode(SDL_SCANCODE_1));
    // Four characters go in and three keys come out: the euro sign has no place in the code page,
    // and dropping it must not stop the 2 behind it.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].character, '1');
    EXPECT_EQ(keys[0].scan, 0x02);
    EXPECT_EQ(keys[1].character, 0x8A);
    EXPECT_EQ(keys[2].character, '2');
}

TEST(WindowKeys, TypingKeysCarryTheirScanCodes) {
    EXPECT_EQ(biosScanCode(SDL_SCANCODE_A), 0x1E);
    EXPECT_EQ(biosScanCode(SDL_SCANCODE_SPACE), 0x39);
    EXPECT_EQ(biosScanCode(SDL_SCANCODE_0), 0x0B);
    EXPECT_EQ(biosScanCode(SDL_SCANCODE_KP_8), 0x48);  // '8' typed with Num Lock
    // Zero stands for a key without a typing scan code.
    EXPECT_EQ(biosScanCode(SDL_SCANCODE_LSHIFT), 0);
}

}  // namespace
}  // namespace lomi::platform
