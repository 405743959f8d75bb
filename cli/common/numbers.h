// Numbers as the command-line programs read and write them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lomi::cli {

// A number as typed on the command line: finite, a decimal comma read as
// the point, as in the editors' number fields.
std::optional<double> parseNumber(std::string_view text);

// The number format of the JSON and the CSV: the shortest text that reads
// back as the same value, in fixed or exponent notation (e+XX, at least two
// digits), whichever is shorter, fixed on a tie, as std::to_chars writes it;
// null for what is not finite (JSON has no infinities).
void appendNumber(std::string& out, double value);
void appendNumber(std::string& out, float value);

// The same written at `at`, which has room for maxNumberLength characters
// (the longest is "-2.2250738585072014e-308"); returns the end.
inline constexpr std::size_t maxNumberLength = 32;
char* writeNumber(char* at, double value);
char* writeNumber(char* at, float value);

}  // namespace lomi::cli
