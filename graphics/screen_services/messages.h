// The numbered texts of the message file "\varno\varno.msg".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lomi::services {

// Message n (n >= 1), unscrambled, at most 255 bytes of code page 437.
// The file is opened and read into memory at the first call and stays open.
// Any failure to open or read the file, or an offset or length reaching
// outside it, is a fatal stop (status 1).
std::string readMessage(int n);

// The highest message number the message file's table reaches (a file
// compiled before a message was added stops short of it), without a fatal
// stop; nothing when the file cannot be opened or read, which readMessage
// then reports. A reader of the newest texts asks first, so that an old
// drive gets advice rather than a damaged-file stop.
std::optional<int> messageFileReach();

// The resident screen texts: entry i holds message 300 + i with its trailing
// white space removed, up to the first text beginning with '@' (the end
// mark, which follows message 333).
// False when memory for the table runs out.
[[nodiscard]] bool loadResidentTexts();
// An index outside the table gives the empty text.
const std::string& residentText(int i);
int residentTextCount();
void releaseResidentTexts();

// The fatal read-error stop (status 1) for a message that is present but
// cannot be used, such as an input-line template without a usable field: a
// damaged message file, which no key can get past.
[[noreturn]] void stopOnDamagedMessageFile();

// The language of the message file, which resident text 12 (message 312)
// names: "en" is English; anything else, and no resident texts, Italian.
// The few texts the program holds itself follow it.
enum class Language { Italian, English };
Language messageLanguage();

// The text without its trailing white space (blanks, tabs, line and page
// ends, carriage returns).
constexpr std::string_view trimTrailingSpace(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t\n\v\f\r");
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// A message text with its markers {1} and {2} replaced by these values, as
// plain text (a message is never read as a format). When the result is
// longer than `width`, the first value loses its beginning, "..." standing
// for what it lost, as far as it has to.
std::string fillIn(std::string_view text, std::string_view first, std::string_view second = {},
                   std::size_t width = std::string::npos);

// Closes the message file, so that the next read opens it again (tests).
void closeMessageFile();

}  // namespace lomi::services
