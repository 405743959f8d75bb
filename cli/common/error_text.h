// The pieces every refusal of the command-line programs is written with.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace lomi::cli {

// The text in double quotes, as a refusal names what was typed: at most its
// first 80 characters (UTF-8, cut between characters), so that a huge line
// of a batch is not echoed whole.
inline std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 80;
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < longest; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    std::string out = "\"";
    out.append(text.substr(0, end));
    out += '"';
    if (end < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

// Sets the reason and gives false, so that a check reads
// `if (bad) return fail(error, "...");`.
inline bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace lomi::cli
