// Formatted write: fields described by an edit-descriptor list such as
// "A10, 1X, E10.3", appended to one output text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

namespace lomi::graphics {

// One value of the argument list: a text for A, a real for E and F, an
// integer for I.
using FormatValue = std::variant<const char*, double, std::int16_t>;

// Writes into out (always zero-terminated, never past out.size()).
// Returns 0 when the whole list was processed, 1 on a bad descriptor letter.
int formattedWrite(std::span<char> out, std::string_view list, std::initializer_list<FormatValue> values);
int formattedWrite(std::span<char> out, std::string_view list, std::span<const FormatValue> values);

}  // namespace lomi::graphics
