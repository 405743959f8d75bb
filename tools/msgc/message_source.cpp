/*
 * Turns the source text of the program's messages into the binary message file in separate steps:
 * parseSource splits and converts the lines, checkMessages holds each text against the place where
 * the program shows it, and encodeMessageFile lays out the bytes. The first two collect refusals
 * instead of stopping at the first, and describe words a refusal for the user. After parsing, a
 * text is in code page 437 with one byte per character, so the checks can use byte counts as
 * screen columns.
 */
#include "tools/msgc/message_source.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "codec/byte_codec.h"
#include "graphics/platform/cp437.h"
#include "graphics/screen_services/message_key.h"

namespace lomi::msgc {
namespace {

// The file stores a text's length in a single byte.
constexpr std::size_t maxTextBytes = 255;
constexpr std::size_t listingWidth = 80;

// Patterns must take their values as long (%ld, %lX); one with a single conversion leaves b
// unused. A result over 159 characters is cut, not written past the buffer.
std::string format(const char* pattern, long a, long b = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The program drops trailing white space from the resident texts.
std::string_view trimmedRight(std::string_view text) {
    // The result is a view into the caller's text, so it must not outlive it.
    while (!text.empty() && std::string_view(" \t\n\v\f\r").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    return text;
}

// --- Where the program shows a text ------------------------------------------

// Lines of the listing file, and the room taken by what is appended to them.
struct ListingRange {
    int first, last;
    int appended;  // characters the listing writes after the text
};
constexpr std::array<ListingRange, 5> listingLines = {{
    {31, 175, 0},
    {183, 186, 0},
    {188, 191, 0},
    {194, 194, 2},   // unit name, at most "mm"
    {199, 199, 20},  // profile name
}};

// Texts written on one row of a text screen, centred or right-aligned.
struct RowFit {
    int first, last;
    int maxLength;
    const char* where;
};
constexpr std::array<RowFit, 14> rowFits = {{
    {300, 301, 78, "a header line"},
    {302, 308, 78, "a menu entry"},
    {311, 311, 78, "a centred line"},
    {315, 315, 78, "the criteria heading"},
    {330, 333, 78, "a menu entry"},
    {231, 232, 78, "a centred note"},
    {230, 230, 50, "a prompt ending at column 50"},
    {240, 240, 35, "a prompt ending at column 35"},
    {310, 310, 35, "a prompt ending at column 35"},
    {239, 239, 78, "a line of the drawing's title block"},
    {241, 242, 78, "a line of the drawing's title block"},
    {335, 344, 77, "the status line"},
    {345, 346, 78, "a centred attention message"},
    {347, 347, 77, "the status line"},
}};

// The criteria editor draws its fields over columns 24-34 and 44-63 of the
// work area; its labels must leave those columns blank.
constexpr int firstLabel = 316, lastCentredLabel = 326, lastLabel = 329;
// Labels 327 to 329 are right-aligned to end at column 42, which leaves column 43 free before the
// field at 44.
constexpr int labelWidth = 78, rightLabelEnd = 42;
constexpr std::array<std::array<int, 2>, 2> fieldColumns = {{{24, 34}, {44, 63}}};

// Input-line templates: message, type letters allowed for its one field.
struct TemplateRule {
    int number;
    const char* types;
};
constexpr std::array<TemplateRule, 6> templates = {{
    {1, "DF"},
    {7, "DF"},
    {237, "DF"},
    {5, "A"},
    {16, "A"},
    {17, "A"},
}};
constexpr std::size_t maxDisplayLine = 99;
constexpr std::size_t dimensionLetterPlace = 18;  // where message 1 receives its letter

// Every number the program reads.
constexpr std::array<std::array<int, 2>, 13> requiredRanges = {{
    {1, 12},
    {14, 30},
    {31, 175},
    {183, 186},
    {188, 191},
    {194, 194},
    {199, 200},
    {230, 232},
    {234, 245},
    {247, 256},
    {300, 333},
    {335, 347},
    {600, 816},
}};
constexpr int lastResident = 333;

// Takes any row type with first and last; both ends count, so a single number is written as {194,
// 194}.
template <typename T>
bool inRange(int n, const T& r) {
    return n >= r.first && n <= r.last;
}

// Counts the columns the input line takes on screen: one for a plain character, the stated width
// for a field written as '|', digits and a type letter. Nineteen characters followed by "|10D"
// give firstFieldColumn 19 and displayLength 29. Returns the first reason for refusal, or an empty
// string if there is none.
std::string checkTemplate(const Message& m, const char* types) {
    const std::string& t = m.text;
    std::size_t displayLength = 0;
    std::size_t firstFieldColumn = std::string::npos;
    int fields = 0;
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] != '|') {
            ++displayLength;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // Reading stops once the width passes 255, so a long run of digits cannot overflow:
        // "|2560D" stops at 256 and is refused.
        int width = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9' && width <= 255) width = width * 10 + (t[j++] - '0');
        if (j == i + 1 || width < 1 || width > 255) return "input field without a width of 1 to 255";
        if (j >= t.size() || std::string_view(types).find(t[j]) == std::string_view::npos)
            return std::string("input field needs one of the types ") + types;
        if (fields == 0) firstFieldColumn = displayLength;
        ++fields;
        displayLength += width;
        i = j + 1;
    }
    if (fields != 1) return format("template with %ld input fields, needs exactly 1", fields);
    if (displayLength > maxDisplayLine)
        return format("input line of %ld characters, over %ld", static_cast<long>(displayLength), maxDisplayLine);
    // firstFieldColumn counts from zero, so message 1 needs at least 19 characters before its
    // field.
    if (m.number == 1 && firstFieldColumn <= dimensionLetterPlace)
        return format("the dimension letter goes at position %ld, before the input field", dimensionLetterPlace);
    return {};
}

// Works out the columns the label will cover. A right-aligned label of 8 characters takes 35 to 42
// and passes; one of 9 starts at 34, inside the first field. A centred one of 10 takes 35 to 44
// and touches the second field with its last character.
std::string checkCriteriaLabel(const Message& m) {
    const std::string_view label = trimmedRight(m.text);
    const int n = static_cast<int>(label.size());
    const int start = m.number <= lastCentredLabel ? (labelWidth - n) / 2 + 1 : rightLabelEnd - n + 1;
    for (int i = 0; i < n; ++i) {
        // Blanks may lie over a field, so a label can be split around it with spaces.
        if (isBlank(label[i])) continue;
        const int column = start + i;
        for (const auto& f : fieldColumns)
            if (column >= f[0] && column <= f[1])
                return format("criteria label covers column %ld of an input field (columns 24-34 and 44-63 stay blank)",
                              column);
    }
    return {};
}

}  // namespace

// A faulty line adds a refusal and is left out of the messages while reading goes on, so a caller
// has to look at the refusals before using the messages.
ParseResult parseSource(std::string_view source) {
    ParseResult result;
    std::map<int, int> seenAt;  // number -> line
    int lineNumber = 0;
    while (!source.empty()) {
        // On a last line without a line feed, find gives npos: substr takes the whole rest and
        // remove_prefix empties the source, which ends the loop.
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        ++lineNumber;

        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only a '#' in the first column starts a comment; after leading blanks it is refused as a
        // missing number.
        if (!line.empty() && line.front() == '#') continue;
        std::size_t p = 0;
        while (p < line.size() && isBlank(line[p])) ++p;
        if (p == line.size()) continue;

        int number = 0;
        const std::size_t digitsStart = p;
        while (p < line.size() && line[p] >= '0' && line[p] <= '9' && number <= highestNumber)
            number = number * 10 + (line[p++] - '0');
        // "12abc" is refused here, while a bare "12" passes and gives message 12 an empty text.
        if (p == digitsStart || (p < line.size() && !isBlank(line[p]))) {
            result.refusals.push_back({lineNumber, 0, "a line must start with the message number"});
            continue;
        }
        if (number < 1 || number > highestNumber) {
            result.refusals.push_back({lineNumber, number, format("message number outside 1 to %ld", highestNumber)});
            continue;
        }

        std::string_view text = line.substr(p);
        while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
        while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
        // One outer pair of quotes is removed after the trimming, so quoting is the way to keep
        // blanks at either end of a text. Quotes further inside stay as they are.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);

        if (auto previous = seenAt.find(number); previous != seenAt.end()) {
            result.refusals.push_back(
                {lineNumber, number, format("duplicate number, first given on line %ld", previous->second)});
            continue;
        }
        // Noted before the conversion, so a repeated number counts as a duplicate even if the
        // first line's text is then refused.
        seenAt[number] = lineNumber;

        lomi::platform::Cp437Result converted = lomi::platform::utf8ToCp437(text);
        if (!converted.ok) {
            result.refusals.push_back({lineNumber, number,
                                       converted.badUtf8
                                           ? std::string("text is not valid UTF-8")
                                           : format("character U+%04lX is not a printable character of code page 437",
                                                    static_cast<long>(converted.badCharacter))});
            continue;
        }
        result.messages.push_back({number, std::move(converted.text), lineNumber});
    }
    return result;
}

std::vector<Refusal> checkMessages(const std::vector<Message>& messages, bool complete) {
    std::vector<Refusal> refusals;
    std::map<int, const Message*> byNumber;
    for (const Message& m : messages) byNumber[m.number] = &m;

    for (const Message& m : messages) {
        auto refuse = [&](std::string reason) { refusals.push_back({m.line, m.number, std::move(reason)}); };
        const long length = static_cast<long>(m.text.size());
        if (m.text.size() > maxTextBytes) {
            // An overlong text gets this one refusal; the checks below are skipped for it.
            refuse(format("text of %ld bytes, over %ld", length, maxTextBytes));
            continue;
        }
        // The appended characters count too: message 199 may have 60 characters of its own, since
        // 60 + 20 fills the 80 columns.
        for (const ListingRange& r : listingLines)
            if (inRange(m.number, r) && m.text.size() + r.appended > listingWidth)
                refuse(r.appended == 0
                           ? format("listing line of %ld characters, over %ld", length, listingWidth)
                           : format("listing line of %ld characters plus %ld appended, over 80", length, r.appended));
        // The resident texts (300 on) lose their trailing blanks when loaded.
        const long shown = static_cast<long>(m.number >= 300 ? trimmedRight(m.text).size() : m.text.size());
        for (const RowFit& r : rowFits)
            if (inRange(m.number, r) && shown > r.maxLength)
                refuse(format("%ld characters do not fit in %ld columns", shown, r.maxLength) + " as " + r.where);
        if (m.number >= firstLabel && m.number <= lastLabel)
            if (std::string reason = checkCriteriaLabel(m); !reason.empty()) refuse(reason);
        for (const TemplateRule& t : templates)
            if (m.number == t.number)
                if (std::string reason = checkTemplate(m, t.types); !reason.empty()) refuse(reason);
        if (m.number >= 300 && m.number <= lastResident && !m.text.empty() && m.text.front() == '@')
            refuse("a resident text may not begin with the end mark '@'");
    }

    if (complete) {
        for (const auto& r : requiredRanges)
            for (int n = r[0]; n <= r[1]; ++n)
                if (!byNumber.count(n)) refusals.push_back({0, n, "missing: the program reads this message"});
        // Finds the first number from 334 on whose text begins with '@'. With the mark at 350, the
        // numbers 334 to 349 must all be present.
        const auto mark = std::find_if(byNumber.upper_bound(lastResident), byNumber.end(), [](const auto& entry) {
            return !entry.second->text.empty() && entry.second->text.front() == '@';
        });
        if (mark == byNumber.end())
            refusals.push_back(
                {0, lastResident + 1, "missing: a text beginning with '@' must follow the resident texts"});
        else
            for (int n = lastResident + 1; n < mark->first; ++n)
                if (!byNumber.count(n))
                    refusals.push_back({0, n, "missing: the resident texts run on to the end mark"});
    }
    // Being stable, the sort keeps several refusals of one message in the order the checks found
    // them.
    std::stable_sort(refusals.begin(), refusals.end(),
                     [](const Refusal& a, const Refusal& b) { return a.number < b.number; });
    return refusals;
}

// Layout: a table of 4-byte offsets, one for each number up to the highest, then a shared empty
// record, then the texts. Messages 1 "AB" and 3 "C" give a 12-byte table, the empty record at 12,
// and texts at 13 and 16; message 2 points to 12. Numbers must be 1 or more, as parseSource
// ensures.
std::vector<std::uint8_t> encodeMessageFile(const std::vector<Message>& messages) {
    int highest = 0;
    for (const Message& m : messages) highest = std::max(highest, m.number);

    std::vector<std::uint8_t> file(4 * static_cast<std::size_t>(highest), 0);
    auto putOffset = [&file](int number, std::uint32_t offset) {
        // The writer is made afresh for each offset because the vector grows between calls.
        codec::ByteWriter(file).u32(4 * static_cast<std::size_t>(number - 1), offset);
    };

    // A single zero length byte serves every absent number and every empty text, so no table entry
    // is left at offset 0.
    const auto emptyRecord = static_cast<std::uint32_t>(file.size());
    file.push_back(0);
    for (int n = 1; n <= highest; ++n) putOffset(n, emptyRecord);

    std::vector<const Message*> ordered;
    for (const Message& m : messages) ordered.push_back(&m);
    std::sort(ordered.begin(), ordered.end(), [](const Message* a, const Message* b) { return a->number < b->number; });
    for (const Message* m : ordered) {
        if (m->text.empty()) continue;
        putOffset(m->number, static_cast<std::uint32_t>(file.size()));
        // The length byte stays unscrambled; only the text bytes are XORed with the key, and the
        // same XOR restores them.
        const std::size_t length = std::min(m->text.size(), maxTextBytes);
        file.push_back(static_cast<std::uint8_t>(length));
        for (std::size_t i = 0; i < length; ++i)
            file.push_back(static_cast<std::uint8_t>(m->text[i]) ^ lomi::services::messageKey);
    }
    return file;
}

// Gives, for example, "name:12: message 5: reason"; a line or number of 0 is left out.
std::string describe(const Refusal& r, std::string_view fileName) {
    std::string text(fileName);
    if (r.line > 0) text += ":" + std::to_string(r.line);
    text += ": ";
    if (r.number > 0) text += "message " + std::to_string(r.number) + ": ";
    return text + r.reason;
}

}  // namespace lomi::msgc
