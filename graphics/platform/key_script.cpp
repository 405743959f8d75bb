/*
 * Turns key script text into steps in two passes. tokenise cuts the whole text into tokens that
 * remember their line, then StepBuilder takes them in order and appends steps, carrying an open
 * group from one token to the next. Both passes stop at the first error and describe it through
 * lineError. Quoted text gets its scan codes from keyForCharacter, which searches the keyboard
 * rows; bare words are looked up in the table of named keys.
 */
#include "graphics/platform/key_script.h"

#include <charconv>
#include <cstdio>

#include "codec/utf8.h"
#include "graphics/platform/cp437.h"

namespace lomi::platform {

namespace {

// One row of the name table; wordKey compares names exactly, so case matters.
struct NamedKey {
    std::string_view name;
    Key key;
};

// Short names of the two extended-key characters, for the table.
constexpr int keypad = key::extendedKeypad;
constexpr int cursorBlock = key::extendedCursor;

// A cursor key and its keypad twin share a scan code and differ only in the character: Up and KpUp
// both carry upScan.
constexpr NamedKey namedKeys[] = {
    {"Enter", {key::enter, 0x1C}},
    {"Esc", {key::esc, 0x01}},
    {"Tab", {key::tab, 0x0F}},
    {"ShiftTab", {keypad, key::shiftTabScan}},
    {"Backspace", {key::backspace, 0x0E}},
    {"Space", {32, 0x39}},
    {"Up", {cursorBlock, key::upScan}},
    {"Down", {cursorBlock, key::downScan}},
    {"Left", {cursorBlock, key::leftScan}},
    {"Right", {cursorBlock, key::rightScan}},
    {"PgUp", {cursorBlock, key::pageUpScan}},
    {"PgDn", {cursorBlock, key::pageDownScan}},
    {"Home", {cursorBlock, 0x47}},
    {"End", {cursorBlock, 0x4F}},
    {"Ins", {cursorBlock, 0x52}},
    {"Del", {cursorBlock, 0x53}},
    {"KpUp", {keypad, key::upScan}},
    {"KpDown", {keypad, key::downScan}},
    {"KpLeft", {keypad, key::leftScan}},
    {"KpRight", {keypad, key::rightScan}},
    {"KpPgUp", {keypad, key::pageUpScan}},
    {"KpPgDn", {keypad, key::pageDownScan}},
    {"F1", {keypad, 0x3B}},
    {"F2", {keypad, 0x3C}},
    {"F3", {keypad, 0x3D}},
    {"F4", {keypad, 0x3E}},
    {"F5", {keypad, 0x3F}},
    {"F6", {keypad, 0x40}},
    {"F7", {keypad, 0x41}},
    {"F8", {keypad, 0x42}},
    {"F9", {keypad, 0x43}},
    {"F10", {keypad, 0x44}},
};

// Rows of the US keyboard: first scan code, plain characters, shifted ones.
struct KeyRow {
    // The character at index i has scan code firstScan + i. plain and shifted must be equally
    // long, because keyForCharacter uses one index for both.
    int firstScan;
    std::string_view plain, shifted;
};
constexpr KeyRow keyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};

// For Text, the text has its quotes removed and its escapes resolved; the line serves error
// messages.
struct Token {
    enum class Kind { Word, Text, Open, Close };
    Kind kind;
    std::string text;
    int line;
};

std::string lineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Tokens need no white space between them: a brace, a quote or "#" also ends a word. On failure,
// tokens holds what came before the error.
bool tokenise(std::string_view script, std::vector<Token>& tokens, std::string& error) {
    int line = 1;
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        if (c == '\n') {
            // Every line break passes through here, since comments and words stop before it and
            // strings may not contain one; that keeps the line count right.
            ++line, ++i;
        } else if (isSpace(c)) {
            ++i;
        } else if (c == '#') {
            while (i < script.size() && script[i] != '\n') ++i;
        } else if (c == '{' || c == '}') {
            tokens.push_back({c == '{' ? Token::Kind::Open : Token::Kind::Close, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= script.size() || script[i] == '\n') {
                    error = lineError(line, "unterminated string");
                    return false;
                }
                const char s = script[i++];
                if (s == '"') break;
                if (s == '\\') {
                    if (i >= script.size() || (script[i] != '"' && script[i] != '\\')) {
                        error = lineError(line, "unknown escape in string (only \\\" and \\\\)");
                        return false;
                    }
                    // Only a quote or a backslash gets this far, and it is added without the
                    // backslash before it.
                    text += script[i++];
                } else {
                    text += s;
                }
            }
            // An empty string still makes a token: as text it types nothing, as a file name
            // fileStep refuses it.
            tokens.push_back({Token::Kind::Text, text, line});
        } else {
            const std::size_t start = i;
            while (i < script.size() && !isSpace(script[i]) && script[i] != '#' && script[i] != '{' &&
                   script[i] != '}' && script[i] != '"')
                ++i;
            tokens.push_back({Token::Kind::Word, std::string(script.substr(start, i - start)), line});
        }
    }
    return true;
}

// Accepts 0 to 255 and requires the whole text to be used up. "0x1C" loses its prefix and gives
// 28; a bare "0x" is too short for the prefix test, is read as decimal and fails at the "x".
bool parseNumber(std::string_view text, int& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 0 && value <= 255;
}

// "key:C,S"
bool parseRawKey(std::string_view word, Key& key) {
    constexpr std::string_view prefix = "key:";
    if (word.substr(0, prefix.size()) != prefix) return false;
    word.remove_prefix(prefix.size());
    // Splits at the first comma: "key:0,0x3B" gives character 0 and scan code 59. A second comma
    // makes parseNumber fail on the rest.
    const auto comma = word.find(',');
    if (comma == std::string_view::npos) return false;
    return parseNumber(word.substr(0, comma), key.character) && parseNumber(word.substr(comma + 1), key.scan);
}

bool textKeys(const Token& token, std::vector<Key>& keys, std::string& error) {
    std::size_t i = 0;
    while (i < token.text.size()) {
        const codec::Utf8Character character = codec::readUtf8Character(token.text, i);
        if (!character.wellFormed) {
            error = lineError(token.line, "string is not valid UTF-8");
            return false;
        }
        i += character.length;
        const char32_t c = character.code;
        if (c >= 0x20 && c < 0x7F) {
            keys.push_back(keyForCharacter(static_cast<int>(c)));
            continue;
        }
        // Control characters and 0x7F get -1 without a lookup, so a tab inside a string is
        // reported as U+0009.
        const int byte = c >= 0x80 ? cp437ByteShowing(c) : -1;
        if (byte < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            error = lineError(token.line, std::string("character ") + code + " cannot be typed (not in code page 437)");
            return false;
        }
        // Characters beyond ASCII are typed with scan code 0, as they are in none of the keyboard
        // rows.
        keys.push_back({byte, 0});
    }
    return true;
}

// A named key or "key:C,S".
bool wordKey(const Token& token, Key& key, std::string& error) {
    for (const NamedKey& named : namedKeys) {
        if (named.name == token.text) {
            key = named.key;
            return true;
        }
    }
    // Separates an unknown word from a "key:" word with bad numbers, so that each gets its own
    // message.
    if (token.text.rfind("key:", 0) != 0) {
        error = lineError(token.line, "unknown token \"" + token.text + "\"");
        return false;
    }
    if (!parseRawKey(token.text, key)) {
        error = lineError(token.line, "bad key \"" + token.text + "\" (key:C,S with C and S from 0 to 255)");
        return false;
    }
    return true;
}

// Turns tokens into steps: each key outside a group is a step of its own,
// the keys of a group "{ ... }" one step together.
class StepBuilder {
public:
    // Keeps references to both arguments, which must outlive the builder; steps are appended to
    // what the vector already holds.
    StepBuilder(std::vector<ScriptStep>& steps, std::string& error) : steps_(steps), error_(error) {}

    // Takes the token at t, and the file name after "shot" or "text" (t then
    // names it).
    bool take(const std::vector<Token>& tokens, std::size_t& t) {
        const Token& token = tokens[t];
        switch (token.kind) {
            case Token::Kind::Open: return openGroup(token);
            case Token::Kind::Close: return closeGroup(token);
            case Token::Kind::Text: {
                std::vector<Key> keys;
                if (!textKeys(token, keys, error_)) return false;
                addKeys(keys);
                return true;
            }
            case Token::Kind::Word: break;
        }
        // Only bare words get here, so a quoted "shot" is typed as four letters rather than read
        // as a command.
        if (token.text == "shot" || token.text == "text") return fileStep(tokens, t);
        Key key;
        if (!wordKey(token, key, error_)) return false;
        addKeys({key});
        return true;
    }

    // False when a group is still open at the end of the script.
    bool finish() { return !inGroup_ || fail(groupLine_, "\"{\" without \"}\""); }

private:
    bool fail(int line, const std::string& what) {
        error_ = lineError(line, what);
        return false;
    }

    // Outside a group, the string "ab" becomes two steps, so "b" is typed only at a later wait of
    // the program; inside a group both keys join the same step.
    void addKeys(const std::vector<Key>& keys) {
        if (inGroup_) {
            group_.keys.insert(group_.keys.end(), keys.begin(), keys.end());
            return;
        }
        for (const Key& key : keys) steps_.push_back({ScriptStep::Kind::Keys, {key}, {}});
    }

    bool openGroup(const Token& token) {
        if (inGroup_) return fail(token.line, "\"{\" inside a group");
        inGroup_ = true;
        // Kept so that finish can name the line of the brace left open, not the last line of the
        // script.
        groupLine_ = token.line;
        // Drops the keys of the group before, which closeGroup copied out but did not clear.
        group_ = {};
        return true;
    }

    bool closeGroup(const Token& token) {
        if (!inGroup_) return fail(token.line, "\"}\" without \"{\"");
        inGroup_ = false;
        // An empty group adds no step, so it does not use up one of the program's waits.
        if (!group_.keys.empty()) steps_.push_back(group_);
        return true;
    }

    // "shot FILE" or "text FILE".
    bool fileStep(const std::vector<Token>& tokens, std::size_t& t) {
        const Token& token = tokens[t];
        if (inGroup_) return fail(token.line, "\"" + token.text + "\" inside a group");
        // Any non-empty word or string will do as the name, even one that is also a key name; a
        // name with spaces has to be quoted.
        if (t + 1 >= tokens.size() || tokens[t + 1].kind == Token::Kind::Open ||
            tokens[t + 1].kind == Token::Kind::Close || tokens[t + 1].text.empty())
            return fail(token.line, "\"" + token.text + "\" needs a file name");
        const auto kind = token.text == "shot" ? ScriptStep::Kind::Shot : ScriptStep::Kind::Text;
        // Leaves t on the file name; the loop in parseKeyScript then steps past it, so the name is
        // not taken for a key.
        steps_.push_back({kind, {}, tokens[++t].text});
        return true;
    }

    std::vector<ScriptStep>& steps_;
    std::string& error_;
    bool inGroup_ = false;
    int groupLine_ = 0;
    ScriptStep group_;
};

}  // namespace

Key keyForCharacter(int character) {
    for (const KeyRow& row : keyRows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            // "E" is at index 2 of the shifted row that starts at 0x10, which gives scan code
            // 0x12, the same as "e"; the character tells them apart.
            if (row.plain[i] == character || row.shifted[i] == character)
                return {character, row.firstScan + static_cast<int>(i)};
        }
    }
    return {character, 0};
}

bool parseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error) {
    std::vector<Token> tokens;
    if (!tokenise(script, tokens, error)) return false;
    // Reached only when the whole text could be tokenised, so an error there leaves the caller's
    // steps untouched. An error after this leaves the steps built so far, which count only when
    // the result is true.
    steps.clear();
    StepBuilder builder(steps, error);
    for (std::size_t t = 0; t < tokens.size(); ++t)
        if (!builder.take(tokens, t)) return false;
    // A group left open shows only once the tokens have run out.
    return builder.finish();
}

}  // namespace lomi::platform
