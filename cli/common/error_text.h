// The pieces every refusal of the command-line programs is written with.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace lomi::cli {

// The text in double quotes, as a refusal names what was typed.
inline std::string quoted(std::string_view text) {
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

// Sets the reason and gives false, so that a check reads
// `if (bad) return fail(error, "...");`.
inline bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace lomi::cli
