// Formatted write: fields described by an edit-descriptor list such as
// "A10, 1X, E10.3", appended to one output text.
//
// Items: an optional repeat count, one upper-case letter and its sizes:
//   Aw    text, cut to w characters, right-justified in w
//   Ew.d  real, one digit before the point, d after, two-digit exponent
//         (three digits from 100 on, at the cost of one mantissa digit;
//         with d = 0 no digit is spared: "1.E+150" in w, or longer if it must)
//   Fw.d  real, d decimals, always a decimal point, right-justified in w
//   Iw    16-bit integer, right-justified in w
//   rX    r blanks
// A field that needs more than w characters is written in full. The list
// ends at its end or at the first item followed by anything but a comma.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lomi::graphics {

// One value of the argument list: a text for A, a real for E and F, an
// integer for I.
using FormatValue = std::variant<const char*, double, std::int16_t>;

namespace format_status {
constexpr int done = 0;
// A letter other than A, E, F, I, X; an item without a letter; an A, E, F or
// I item without its width, or an E or F item without ".d" (or with more
// than maxPrecision decimals).
constexpr int badDescriptor = 1;
// The values ran out, or a value is not of the kind its item takes.
constexpr int badValue = 2;
// The next field does not fit into the buffer with its terminator.
constexpr int bufferTooSmall = 3;
}  // namespace format_status

inline constexpr int maxPrecision = 60;

// Writes into out (always zero-terminated, never past out.size()).
// Returns 0 when the whole list was processed, 1 on a bad descriptor letter.
// On any failure (see format_status) the fields written before stay in out,
// zero-terminated after the last complete field; a field is never cut.
[[nodiscard]] int formattedWrite(std::span<char> out, std::string_view list, std::initializer_list<FormatValue> values);
[[nodiscard]] int formattedWrite(std::span<char> out, std::string_view list, std::span<const FormatValue> values);

// The same fields as a text that grows to hold them all. `status`, when
// given, receives the result, which is then never bufferTooSmall.
std::string formattedWrite(std::string_view list, std::initializer_list<FormatValue> values, int* status = nullptr);
std::string formattedWrite(std::string_view list, std::span<const FormatValue> values, int* status = nullptr);

}  // namespace lomi::graphics
