// The graphic input line: a prompt with typed fields, drawn with the stroke
// font, pre-filled from the fields' variables and edited with a few keys.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

namespace lomi::graphics {

// The variable of one field, by the field's type letter:
//   A  std::span<char>  at least width + 1 bytes, zero-terminated text
//   C  char*
//   B  std::uint8_t*    S  std::int16_t*    L  std::int32_t*
//   D  double*          F  float*
using InputVariable =
    std::variant<std::span<char>, char*, std::uint8_t*, std::int16_t*, std::int32_t*, double*, float*>;

inline constexpr int inputMalformed = 0;  // bad template or variables: nothing drawn or written
inline constexpr int inputConfirmed = 1;  // Enter: every variable written
inline constexpr int inputCancelled = 2;  // Esc: no variable written

// The longest display line (prompt text plus field widths).
inline constexpr int inputLineMaxLength = 99;

// Where and in which colours the line is drawn: (x, y) is the start of the
// line in pixels, size the number of characters per screen width; the erase
// colour is the background the line is taken off with.
struct InputLineOptions {
    int promptColour = 0;
    int valueColour = 0;
    int eraseColour = 0;
    double x = 0, y = 0;
    double size = 0;
};

// Template: prompt text with field specifications "|<width><type>", e.g.
// "B =|10D mm". One variable per field, in template order, of the field's
// type. In a number field a comma is a decimal separator like the point; a
// real typed beyond the range of its variable is written as NaN (no number),
// which the caller refuses like a bad line. A text field offers its text (up
// to the width) with the cursor after it; a real field its value in its
// shortest form ("150", "12.5"), or in as many digits as fit, with the cursor
// after it and the field's flags as if it had been typed.
[[nodiscard]] int inputLine(std::string_view templateText, const InputLineOptions& options,
                            std::span<const InputVariable> variables);
[[nodiscard]] int inputLine(std::string_view templateText, const InputLineOptions& options,
                            std::initializer_list<InputVariable> variables);

// An input line whose template is a text of the message file: a template the
// line cannot use stops the program as a damaged message file. Returns
// inputConfirmed or inputCancelled.
[[nodiscard]] int messageInputLine(std::string_view templateText, const InputLineOptions& options,
                                   std::initializer_list<InputVariable> variables);

}  // namespace lomi::graphics
