#include "cli/common/numbers.h"

namespace lomi::cli {

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string pointed;
    if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
        if (text.find('.') != std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
            return std::nullopt;
        pointed = text;
        pointed[comma] = '.';
        text = pointed;
    }
    double value = 0;
    const char* first = text.data();
    if (*first == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+')
        ++first;  // from_chars refuses a leading plus
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace lomi::cli
