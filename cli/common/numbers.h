// Numbers as the command-line programs read and write them.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace lomi::cli {

// A number as typed on the command line: finite, a decimal comma read as
// the point, as in the editors' number fields.
std::optional<double> parseNumber(std::string_view text);

// The number format of the JSON and the CSV: the shortest text that reads
// back as the same value, null for what is not finite (JSON has no
// infinities).
template <typename Number>
void appendNumber(std::string& out, Number value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

}  // namespace lomi::cli
