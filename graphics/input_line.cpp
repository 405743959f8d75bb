// The graphic input line. Stroke text cannot be overwritten by blanks, so every
// change erases the old glyphs by drawing them again in the erase colour.
#include "graphics/input_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "graphics/layout.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "graphics/stroke_font.h"
#include "graphics/typed_number.h"

namespace lomi::graphics {
namespace {

namespace flag {
constexpr std::uint8_t signAllowed = 0x01;
constexpr std::uint8_t pointAllowed = 0x04;
constexpr std::uint8_t exponentAllowed = 0x08;
constexpr std::uint8_t text = 0x10;
constexpr std::uint8_t exponentEntered = 0x80;
}  // namespace flag

namespace key = platform::key;

struct FieldType {
    char letter;
    std::size_t variableIndex;  // alternative of InputVariable the field needs
    std::uint8_t initialFlags;
};

constexpr std::array<FieldType, 7> fieldTypes{{
    {'A', 0, flag::text},
    {'C', 1, flag::text},
    {'B', 2, flag::signAllowed},
    {'S', 3, flag::signAllowed},
    {'L', 4, flag::signAllowed},
    {'D', 5, flag::signAllowed | flag::pointAllowed},
    {'F', 6, flag::signAllowed | flag::pointAllowed},
}};

static_assert(std::is_same_v<std::variant_alternative_t<0, InputVariable>, std::span<char>>);
static_assert(std::is_same_v<std::variant_alternative_t<1, InputVariable>, char*>);
static_assert(std::is_same_v<std::variant_alternative_t<2, InputVariable>, std::uint8_t*>);
static_assert(std::is_same_v<std::variant_alternative_t<3, InputVariable>, std::int16_t*>);
static_assert(std::is_same_v<std::variant_alternative_t<4, InputVariable>, std::int32_t*>);
static_assert(std::is_same_v<std::variant_alternative_t<5, InputVariable>, double*>);
static_assert(std::is_same_v<std::variant_alternative_t<6, InputVariable>, float*>);

const FieldType* findType(char letter) {
    for (const FieldType& type : fieldTypes)
        if (type.letter == letter) return &type;
    return nullptr;
}

struct Field {
    const FieldType* type = nullptr;
    int column = 0;
    int position = 0;
    int width = 0;
    char* text = nullptr;  // width characters and a zero terminator
    std::uint8_t flags = 0;
};

bool isReal(const Field& field) { return field.type->letter == 'D' || field.type->letter == 'F'; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isExponentLetter(char ch) { return ch == 'E' || ch == 'e'; }
// The decimal comma of the Italian texts is a decimal separator like the point.
bool isDecimalSeparator(char ch) { return ch == '.' || ch == ','; }

// The whole working set of one call; fixed-size, so the line never allocates.
struct InputSession {
    std::array<char, inputLineMaxLength + 1> line{};
    int lineLength = 0;
    std::array<Field, inputLineMaxLength> fields{};
    int fieldCount = 0;
    // Field texts: at most inputLineMaxLength characters plus one terminator per field.
    std::array<char, 2 * inputLineMaxLength> textPool{};
    int poolUsed = 0;

    int promptColour = 0, valueColour = 0, eraseColour = 0;
    double x = 0, y = 0, size = 1, cell = 1;
    int current = 0;
    bool fresh = true;

    void drawAt(std::string_view text, int column, int colour) const {
        // Without a readable font nothing shows, but the keys are still taken.
        drawLayoutStrokeText(text, x + column * cell, y, colour, size);
    }
    void drawChar(char ch, int column, int colour) const { drawAt(std::string_view(&ch, 1), column, colour); }
    void drawCursor(const Field& f, int colour) const { drawChar('_', f.column + f.position, colour); }
    void drawFieldText(const Field& f, int colour) const {
        drawAt(std::string_view(f.text, static_cast<std::size_t>(f.width)), f.column, colour);
    }
    void drawLine(int colour) const {
        drawAt(std::string_view(line.data(), static_cast<std::size_t>(lineLength)), 0, colour);
    }
};

// Reads the template into the display line and the field table; false when
// it is malformed or does not fit the line.
bool parseTemplate(std::string_view templateText, InputSession& session) {
    std::size_t p = 0;
    while (p < templateText.size()) {
        const char ch = templateText[p];
        if (ch != '|') {
            if (session.lineLength >= inputLineMaxLength) return false;
            session.line[session.lineLength++] = ch;
            ++p;
            continue;
        }
        ++p;
        int width = 0;
        while (p < templateText.size() && isDigit(templateText[p])) {
            width = width * 10 + (templateText[p] - '0');
            if (width > 255) return false;
            ++p;
        }
        if (width == 0 || p >= templateText.size()) return false;
        const FieldType* type = findType(templateText[p]);
        if (!type) return false;
        ++p;
        if (session.lineLength + width > inputLineMaxLength) return false;
        Field& field = session.fields[session.fieldCount++];
        field.type = type;
        field.column = session.lineLength;
        field.width = width;
        field.flags = type->initialFlags;
        field.text = &session.textPool[session.poolUsed];
        session.poolUsed += width + 1;
        for (int k = 0; k < width; ++k) session.line[session.lineLength++] = ' ';
    }
    return session.fieldCount > 0;
}

bool variablesFit(const InputSession& session, std::span<const InputVariable> variables) {
    if (variables.size() != static_cast<std::size_t>(session.fieldCount)) return false;
    for (int k = 0; k < session.fieldCount; ++k) {
        const Field& field = session.fields[k];
        const InputVariable& variable = variables[k];
        if (variable.index() != field.type->variableIndex) return false;
        const bool usable = std::visit(
            [&field](auto v) {
                if constexpr (std::is_same_v<decltype(v), std::span<char>>)
                    return v.data() != nullptr && v.size() >= static_cast<std::size_t>(field.width) + 1;
                else
                    return v != nullptr;
            },
            variable);
        if (!usable) return false;
    }
    return true;
}

void blank(Field& field) {
    std::memset(field.text, ' ', static_cast<std::size_t>(field.width));
    field.text[field.width] = '\0';
    field.position = 0;
}

// Puts text right-justified into the blanked field, or leaves it blank when it is too long.
void fillRightJustified(Field& field, std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(field.width)) return;
    std::memcpy(field.text + field.width - text.size(), text.data(), text.size());
    field.position = field.width;
}

// Sets the flags as if the field's text before the cursor had been typed.
bool accept(Field& field, char ch);
void replayFlags(Field& field) {
    field.flags = field.type->initialFlags;
    for (int k = 0; k < field.position; ++k) static_cast<void>(accept(field, field.text[k]));
}

// A real is offered in its shortest form, "150" or "12.5" (the shortest text
// that reads back as the value), written out in fixed notation when that
// fits the field ("100000", not "1E+05"), else in exponent form, else in as
// many significant digits as fit; the cursor stands after it, so that it can
// be edited as if typed. A value that fits in no form leaves the field blank.
template <typename Real>
void prefillReal(Field& field, Real value) {
    if (!std::isfinite(value)) return;
    if (value == 0) value = 0;  // no negative zero
    std::array<char, 64> text{};
    const std::size_t width = static_cast<std::size_t>(field.width);
    auto fits = [&](std::to_chars_result r) {
        return r.ec == std::errc{} && static_cast<std::size_t>(r.ptr - text.data()) <= width;
    };
    std::to_chars_result written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (!fits(written)) written = std::to_chars(text.data(), text.data() + text.size(), value);
    for (int digits = std::numeric_limits<Real>::max_digits10; !fits(written) && digits > 0; --digits)
        written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, digits);
    if (!fits(written)) return;
    const std::size_t length = static_cast<std::size_t>(written.ptr - text.data());
    std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), 'e', 'E');
    std::memcpy(field.text, text.data(), length);
    field.position = static_cast<int>(length);
    replayFlags(field);
}

void prefillInteger(Field& field, long long value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    fillRightJustified(field, std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

// Every kind of variable starts from a blank field and writes only what it shows.
void prefill(Field& field, const InputVariable& variable) {
    blank(field);
    std::visit(
        [&field](auto v) {
            using V = decltype(v);
            if constexpr (std::is_same_v<V, std::span<char>>) {
                // A text up to the width is offered with the cursor after it.
                std::size_t length = 0;
                while (length < v.size() && v[length] != '\0') ++length;
                if (length <= static_cast<std::size_t>(field.width)) {
                    std::memcpy(field.text, v.data(), length);
                    field.position = static_cast<int>(length);
                }
            } else if constexpr (std::is_same_v<V, char*>) {
                field.text[0] = *v;
                field.position = 1;
            } else if constexpr (std::is_same_v<V, double*> || std::is_same_v<V, float*>) {
                prefillReal(field, *v);
            } else {
                prefillInteger(field, static_cast<long long>(*v));
            }
        },
        variable);
}

// Values beyond the range of long long saturate; nothing readable gives 0.
long long readInteger(const Field& field) {
    // A zero-terminated copy for the C library's reader, which skips leading
    // blanks and stops at the first character not part of the number.
    std::array<char, inputLineMaxLength + 1> copy{};
    std::memcpy(copy.data(), field.text, static_cast<std::size_t>(field.width));
    return std::strtoll(copy.data(), nullptr, 10);
}

// A typed value beyond the range of the variable is no number: NaN, which
// every caller refuses like a bad line.
constexpr double noNumber = std::numeric_limits<double>::quiet_NaN();

double readReal(const Field& field, double largest) {
    const double value = readTypedNumber({field.text, static_cast<std::size_t>(field.width)}).value;
    return std::fabs(value) <= largest ? value : noNumber;
}

template <typename T>
T clampTo(long long value) {
    if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

void convert(const Field& field, const InputVariable& variable) {
    std::visit(
        [&field](auto v) {
            using V = decltype(v);
            if constexpr (std::is_same_v<V, std::span<char>>) {
                std::memcpy(v.data(), field.text, static_cast<std::size_t>(field.width));
                v[static_cast<std::size_t>(field.width)] = '\0';
            } else if constexpr (std::is_same_v<V, char*>) {
                *v = field.text[0];
            } else if constexpr (std::is_same_v<V, double*>) {
                *v = readReal(field, std::numeric_limits<double>::max());
            } else if constexpr (std::is_same_v<V, float*>) {
                *v = static_cast<float>(readReal(field, std::numeric_limits<float>::max()));
            } else {
                *v = clampTo<std::remove_pointer_t<V>>(readInteger(field));
            }
        },
        variable);
}

// Checks a typed character against the field's flags and updates them.
bool accept(Field& field, char ch) {
    if (field.flags & flag::text) return true;
    if (isDecimalSeparator(ch)) {
        if (!(field.flags & flag::pointAllowed)) return false;
        field.flags &= ~flag::pointAllowed;
        return true;
    }
    if (ch == '+' || ch == '-') {
        if (!(field.flags & flag::signAllowed)) return false;
        field.flags &= ~flag::signAllowed;
        return true;
    }
    if (isDigit(ch)) {
        if (!(field.flags & flag::exponentEntered) && isReal(field)) field.flags |= flag::exponentAllowed;
        field.flags &= ~flag::signAllowed;
        return true;
    }
    if (isExponentLetter(ch)) {
        if (!(field.flags & flag::exponentAllowed)) return false;
        field.flags &= ~(flag::pointAllowed | flag::exponentAllowed);
        field.flags |= flag::signAllowed | flag::exponentEntered;
        return true;
    }
    return false;
}

// Gives back what the character at field.position allowed, before it is removed.
void restoreFlags(Field& field) {
    if (field.flags & flag::text) return;
    const int at = field.position;
    const char ch = field.text[at];
    const std::string_view before(field.text, static_cast<std::size_t>(at));
    if (ch == '+' || ch == '-') {
        field.flags |= flag::signAllowed;
    } else if (isDecimalSeparator(ch)) {
        field.flags |= flag::pointAllowed;
    } else if (isDigit(ch)) {
        if (at == 0 || isExponentLetter(field.text[at - 1])) field.flags |= flag::signAllowed;
        // An exponent needs a mantissa digit: removing the last one takes that right away.
        if (!(field.flags & flag::exponentEntered) && before.find_first_of("0123456789") == std::string_view::npos)
            field.flags &= ~flag::exponentAllowed;
    } else if (isExponentLetter(ch)) {
        field.flags &= ~(flag::signAllowed | flag::exponentEntered);
        field.flags |= flag::exponentAllowed;
        if (before.find_first_of(".,") == std::string_view::npos) field.flags |= flag::pointAllowed;
    }
}

}  // namespace

int inputLine(std::string_view templateText, const InputLineOptions& options,
              std::span<const InputVariable> variables) {
    InputSession s;
    if (!parseTemplate(templateText, s) || !variablesFit(s, variables) || !(options.size > 0)) return inputMalformed;
    const int promptColour = options.promptColour, valueColour = options.valueColour;
    const int eraseColour = options.eraseColour;
    s.promptColour = promptColour;
    s.valueColour = valueColour;
    s.eraseColour = eraseColour;
    s.x = options.x;
    s.y = options.y;
    s.size = options.size;
    s.cell = layout().nx / options.size;

    s.drawLine(promptColour);
    for (int k = 0; k < s.fieldCount; ++k) {
        prefill(s.fields[k], variables[k]);
        s.drawFieldText(s.fields[k], valueColour);
    }
    s.current = 0;
    s.drawCursor(s.fields[0], valueColour);
    s.fresh = s.fields[0].position == 0;

    platform::Pc& pc = platform::pc();
    for (;;) {
        const platform::Key pressed = pc.readKey();
        Field& field = s.fields[s.current];
        const int ch = pressed.character;
        if (ch == key::tab || (ch == key::extendedKeypad && pressed.scan == key::shiftTabScan)) {
            s.fresh = false;
            s.drawCursor(field, eraseColour);
            const int step = ch == key::tab ? 1 : s.fieldCount - 1;
            s.current = (s.current + step) % s.fieldCount;
            s.drawCursor(s.fields[s.current], valueColour);
        } else if (ch == key::backspace) {
            s.fresh = false;
            if (field.position > 0) {
                --field.position;
                restoreFlags(field);
                const char removed = field.text[field.position];
                field.text[field.position] = ' ';
                s.drawChar(removed, field.column + field.position, eraseColour);
                s.drawChar('_', field.column + field.position + 1, eraseColour);
                s.drawCursor(field, valueColour);
            }
        } else if (ch == key::esc && s.fresh) {
            s.drawCursor(field, eraseColour);
            for (int k = 0; k < s.fieldCount; ++k) s.drawFieldText(s.fields[k], eraseColour);
            s.drawLine(eraseColour);
            return inputCancelled;
        } else if (ch == key::esc) {
            s.drawCursor(field, eraseColour);
            s.drawFieldText(field, eraseColour);
            blank(field);
            field.flags = field.type->initialFlags;
            s.drawCursor(field, valueColour);
            s.fresh = true;
        } else if (ch == key::enter) {
            for (int k = 0; k < s.fieldCount; ++k) {
                convert(s.fields[k], variables[k]);
                s.drawCursor(s.fields[k], eraseColour);
                s.drawFieldText(s.fields[k], eraseColour);
            }
            s.drawLine(eraseColour);
            return inputConfirmed;
        } else if (ch >= 0x20 && ch <= 0x7E) {
            const char typed = static_cast<char>(ch);
            if (field.position < field.width && accept(field, typed)) {
                s.fresh = false;
                field.text[field.position] = typed;
                s.drawCursor(field, eraseColour);
                s.drawChar(typed, field.column + field.position, valueColour);
                ++field.position;
                s.drawCursor(field, valueColour);
            }
        }
    }
}

int inputLine(std::string_view templateText, const InputLineOptions& options,
              std::initializer_list<InputVariable> variables) {
    return inputLine(templateText, options, std::span<const InputVariable>(variables.begin(), variables.size()));
}

int messageInputLine(std::string_view templateText, const InputLineOptions& options,
                     std::initializer_list<InputVariable> variables) {
    const int result = inputLine(templateText, options, variables);
    if (result == inputMalformed) services::stopOnDamagedMessageFile();
    return result;
}

}  // namespace lomi::graphics
