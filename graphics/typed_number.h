// Numbers as the number fields of the screens take them: one reader for the
// graphic input line and the search-criteria fields.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lomi::graphics {

// After blanks: [sign] digits [separator [digits]] or [sign] separator
// digits, the separator a point or a comma (the decimal comma of the Italian
// texts), then optionally E or e, [sign] digits. An exponent letter without
// digits after it is not part of the number.
struct TypedNumber {
    std::size_t length = 0;  // characters read, the blanks in front included; 0 when no number starts the text
    double value = 0;        // 0 when no number; +-infinity beyond the range of a double
};

// The number at the start of the text; reading stops at the first character
// that does not belong to it.
TypedNumber readTypedNumber(std::string_view text);

// The text as one finite number, blanks allowed before and after it; nothing
// when anything else stands in the text, when it is blank, or when the number
// lies beyond the range of a double.
std::optional<double> wholeTypedNumber(std::string_view text);

}  // namespace lomi::graphics
