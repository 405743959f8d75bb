// Formatted write driven by an edit-descriptor list.
#include "graphics/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace lomi::graphics {

namespace {

// Counts and widths beyond this are saturated; no buffer is that large.
constexpr int numberCap = 1'000'000;

// Room for the longest fixed-notation real (309 digits) with its decimals.
constexpr std::size_t fieldRoom = 320 + maxPrecision + 8;

struct Reader {
    std::string_view list;
    std::size_t p = 0;

    bool atEnd() const { return p >= list.size(); }
    char peek() const { return atEnd() ? '\0' : list[p]; }

    void skipBlanks() {
        while (!atEnd() && (list[p] == ' ' || list[p] == '\t')) ++p;
    }

    // Blanks and tabs in front are skipped; -1 when no digit follows.
    int number() {
        skipBlanks();
        if (atEnd() || list[p] < '0' || list[p] > '9') return -1;
        int value = 0;
        while (!atEnd() && list[p] >= '0' && list[p] <= '9') {
            value = std::min(value * 10 + (list[p] - '0'), numberCap);
            ++p;
        }
        return value;
    }
};

class Output {
public:
    explicit Output(std::span<char> out) : out_(out) {
        if (!out_.empty()) out_[0] = '\0';
    }

    // Writes the text right-justified in width; false (and nothing written)
    // when the field and the terminator do not fit.
    bool field(std::string_view text, int width) {
        const std::size_t length = std::max(text.size(), static_cast<std::size_t>(std::max(width, 0)));
        if (out_.size() < used_ + length + 1) return false;
        const std::size_t padding = length - text.size();
        std::fill_n(out_.data() + used_, padding, ' ');
        std::copy(text.begin(), text.end(), out_.data() + used_ + padding);
        used_ += length;
        out_[used_] = '\0';
        return true;
    }

private:
    std::span<char> out_;
    std::size_t used_ = 0;
};

struct Field {
    char text[fieldRoom];
    std::size_t length = 0;

    std::string_view view() const { return {text, length}; }
};

// Adds one unit to the last digit of the mantissa text, carrying leftward
// past the decimal point; false when the carry runs past the first digit.
bool roundUpLastDigit(char* mantissa, std::size_t length) {
    for (std::size_t i = length; i-- > 0;) {
        char& c = mantissa[i];
        if (c == '.') continue;
        if (c < '0' || c > '9') break;  // the sign
        if (c != '9') {
            ++c;
            return true;
        }
        c = '0';
    }
    return false;
}

// Scientific notation with two exponent digits, or three from 100 on with
// the last mantissa digit dropped and rounded into the others, so that the
// field is as long either way.
Field eField(double x, int precision) {
    Field f;
    if (x == 0) x = 0;  // a negative zero is written as zero
    if (!std::isfinite(x)) {
        f.length = static_cast<std::size_t>(std::snprintf(f.text, sizeof f.text, "%f", x));
        return f;
    }
    char formatted[fieldRoom];
    std::snprintf(formatted, sizeof formatted, "%#.*e", precision, x);
    const char* e = std::strchr(formatted, 'e');
    std::size_t mantissaLength = static_cast<std::size_t>(e - formatted);
    int exponent = std::atoi(e + 1);

    if (std::abs(exponent) >= 100 && precision > 0) {
        const char dropped = formatted[mantissaLength - 1];
        --mantissaLength;
        if (dropped >= '5' && !roundUpLastDigit(formatted, mantissaLength)) {
            // All nines: the digits are now zeros, so 9.99 became 10.0.
            std::size_t first = formatted[0] == '-' ? 1 : 0;
            formatted[first] = '1';
            ++exponent;
        }
    }
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    std::memcpy(f.text, formatted, mantissaLength);
    const int tail = std::snprintf(f.text + mantissaLength, sizeof f.text - mantissaLength, "E%c%0*d",
                                   exponent < 0 ? '-' : '+', exponentDigits, std::abs(exponent));
    f.length = mantissaLength + static_cast<std::size_t>(tail);
    return f;
}

Field fField(double x, int precision) {
    Field f;
    const int n = std::snprintf(f.text, sizeof f.text, "%#.*f", precision, x);
    f.length = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof f.text) - 1));
    // What is written as zero (a negative zero, or a negative value that
    // rounds to zero in these decimals) is written without a sign.
    if (f.length > 0 && f.text[0] == '-' &&
        std::string_view(f.text + 1, f.length - 1).find_first_not_of("0.") == std::string_view::npos) {
        std::memmove(f.text, f.text + 1, f.length - 1);
        --f.length;
    }
    return f;
}

Field iField(std::int16_t value) {
    Field f;
    f.length = static_cast<std::size_t>(std::snprintf(f.text, sizeof f.text, "%d", value));
    return f;
}

// Reads "w.d" of an E or F item; false when either part is missing.
bool widthAndPrecision(Reader& in, int& width, int& precision) {
    width = in.number();
    if (width < 0 || in.peek() != '.') return false;
    ++in.p;
    precision = in.number();
    return precision >= 0 && precision <= maxPrecision;
}

}  // namespace

int formattedWrite(std::span<char> out, std::string_view list, std::initializer_list<FormatValue> values) {
    return formattedWrite(out, list, std::span<const FormatValue>(values.begin(), values.size()));
}

std::string formattedWrite(std::string_view list, std::initializer_list<FormatValue> values, int* status) {
    return formattedWrite(list, std::span<const FormatValue>(values.begin(), values.size()), status);
}

std::string formattedWrite(std::string_view list, std::span<const FormatValue> values, int* status) {
    std::vector<char> buffer(32);
    for (;;) {
        const int result = formattedWrite(buffer, list, values);
        if (result != format_status::bufferTooSmall) {
            if (status != nullptr) *status = result;
            return std::string(buffer.data());
        }
        buffer.resize(buffer.size() * 2);
    }
}

int formattedWrite(std::span<char> out, std::string_view list, std::span<const FormatValue> values) {
    using namespace format_status;
    Output output(out);
    if (out.empty()) return bufferTooSmall;
    Reader in{list};
    std::size_t next = 0;

    // The next value when it holds a T; null when missing or of another kind.
    auto take = [&]<typename T>(T*) -> const T* {
        if (next >= values.size()) return nullptr;
        return std::get_if<T>(&values[next++]);
    };

    for (;;) {
        int repeat = in.number();
        if (repeat <= 0) repeat = 1;
        while (!in.atEnd() && !(in.peek() >= 'A' && in.peek() <= 'Z')) ++in.p;
        if (in.atEnd()) return badDescriptor;
        const char letter = in.list[in.p++];

        switch (letter) {
            case 'A': {
                const int width = in.number();
                if (width < 0) return badDescriptor;
                for (int i = 0; i < repeat; ++i) {
                    const char* const* text = take(static_cast<const char**>(nullptr));
                    if (!text) return badValue;
                    const std::size_t length = *text ? strnlen(*text, static_cast<std::size_t>(width)) : 0;
                    if (!output.field({*text ? *text : "", length}, width)) return bufferTooSmall;
                }
                break;
            }
            case 'E':
            case 'F': {
                int width = 0, precision = 0;
                if (!widthAndPrecision(in, width, precision)) return badDescriptor;
                for (int i = 0; i < repeat; ++i) {
                    const double* value = take(static_cast<double*>(nullptr));
                    if (!value) return badValue;
                    const Field f = letter == 'E' ? eField(*value, precision) : fField(*value, precision);
                    if (!output.field(f.view(), width)) return bufferTooSmall;
                }
                break;
            }
            case 'I': {
                const int width = in.number();
                if (width < 0) return badDescriptor;
                for (int i = 0; i < repeat; ++i) {
                    const std::int16_t* value = take(static_cast<std::int16_t*>(nullptr));
                    if (!value) return badValue;
                    if (!output.field(iField(*value).view(), width)) return bufferTooSmall;
                }
                break;
            }
            case 'X':
                if (!output.field({}, repeat)) return bufferTooSmall;
                break;
            default: return badDescriptor;
        }

        if (in.peek() != ',') return done;
        ++in.p;
    }
}

}  // namespace lomi::graphics
