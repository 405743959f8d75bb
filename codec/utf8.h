// UTF-8, read strictly: the one decoder of the texts the program takes from
// the host (names, key scripts, typed text, message sources) and of the
// texts it writes into its files. Only the well-formed sequences of the
// Unicode standard decode: an overlong form, a surrogate or a code point
// above U+10FFFF is malformed like a stray continuation byte, so that no
// text can hide a character behind a second spelling of it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace lomi::codec {

struct Utf8Character {
    bool wellFormed = false;
    char32_t code = 0;  // when well formed
    // The bytes it takes: the whole sequence, or when malformed the bytes
    // that began one well (at least 1), so that a reader may skip them.
    std::size_t length = 0;
};

namespace detail {

// The well-formed sequences by their lead byte: their length and the range of
// their second byte (the later bytes are any continuation 80-BF). The narrow
// ranges rule out overlong forms (E0, F0), surrogates (ED) and code points
// above U+10FFFF (F4); C0, C1 and F5-FF lead nothing.
struct Utf8Lead {
    unsigned char first, last;
    std::size_t length;
    unsigned char secondLow, secondHigh;
};

inline constexpr std::array<Utf8Lead, 8> utf8Leads{{
    {.first = 0xC2, .last = 0xDF, .length = 2, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xE0, .last = 0xE0, .length = 3, .secondLow = 0xA0, .secondHigh = 0xBF},
    {.first = 0xE1, .last = 0xEC, .length = 3, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xED, .last = 0xED, .length = 3, .secondLow = 0x80, .secondHigh = 0x9F},
    {.first = 0xEE, .last = 0xEF, .length = 3, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xF0, .last = 0xF0, .length = 4, .secondLow = 0x90, .secondHigh = 0xBF},
    {.first = 0xF1, .last = 0xF3, .length = 4, .secondLow = 0x80, .secondHigh = 0xBF},
    {.first = 0xF4, .last = 0xF4, .length = 4, .secondLow = 0x80, .secondHigh = 0x8F},
}};

}  // namespace detail

// The character at text[at], which must lie inside the text.
constexpr Utf8Character readUtf8Character(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {.wellFormed = true, .code = lead, .length = 1};
    for (const detail::Utf8Lead& form : detail::utf8Leads) {
        if (lead < form.first || lead > form.last) continue;
        char32_t code = lead & (0x7F >> form.length);
        for (std::size_t k = 1; k < form.length; ++k) {
            const unsigned char low = k == 1 ? form.secondLow : 0x80, high = k == 1 ? form.secondHigh : 0xBF;
            if (at + k >= text.size() || byte(k) < low || byte(k) > high) return {.length = k};
            code = code << 6 | (byte(k) & 0x3F);
        }
        return {.wellFormed = true, .code = code, .length = form.length};
    }
    return {.length = 1};
}

}  // namespace lomi::codec
