// Key scripts: the keys a headless run types, and the screenshots and text
// dumps it saves on the way.
//
// A script is text; tokens are separated by white space and "#" starts a
// comment to the end of the line. Tokens:
//   Enter Esc Tab ShiftTab Backspace Space
//   Up Down Left Right PgUp PgDn Home End Ins Del   cursor block (character 0xE0)
//   KpUp KpDown KpLeft KpRight KpPgUp KpPgDn        numeric keypad (character 0)
//   F1 ... F10
//   "text"      each character typed as a key; \" and \\ escape; UTF-8 text
//               is typed in code page 437
//   key:C,S     character C and scan code S, each decimal or 0x hexadecimal
//   shot FILE   save the screen as PNG     } when the program next waits
//   text FILE   save the text grid (UTF-8) } for a key
//   { ... }     keys typed all at once
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/platform/pc_types.h"

namespace lomi::platform {

struct ScriptStep {
    enum class Kind { Keys, Shot, Text };
    Kind kind = Kind::Keys;
    std::vector<Key> keys;  // Keys: typed together
    std::string file;       // Shot, Text
};

// On failure error names the line and the offending token, for example
// "line 3: unknown token \"Dwn\"".
[[nodiscard]] bool parseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error);

// The key a US keyboard gives for a printable ASCII character (scan code 0
// for characters it has no key for).
Key keyForCharacter(int character);

}  // namespace lomi::platform
