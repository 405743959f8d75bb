/*
 * Handles the yield strength option and the classes that depend on it. takeYieldStrength runs
 * before the other arguments are interpreted and separates --fy and its value from them.
 * appendClassification runs after the profile has been computed and written, and inserts the
 * classes as a last member of that JSON object. Both report failure through error and
 * exitBadInput.
 */
#include "section/calculator/classification_json.h"

#include <array>
#include <charconv>
#include <cmath>

#include "classify/rules.h"
#include "section/calculator/calculator.h"

namespace lomi::section::calculator {

namespace {

constexpr std::string_view optionName = "--fy";
constexpr int messageInvalidInput = 2;

void appendFloat(std::string& out, float value) {
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// The value as the rules keep it (single precision), or nothing when that
// is not a positive finite number.
std::optional<float> parseYieldStrength(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    // Validity is judged on the single-precision value, because a tiny positive double such as
    // 1e-60 becomes 0 when stored.
    const float stored = static_cast<float>(value);
    if (!std::isfinite(value) || !classify::validYieldStrength(stored)) return std::nullopt;
    return stored;
}

}  // namespace

// The remaining words keep their order and still refer to the caller's text. If --fy occurs more
// than once, the last value counts, though each one must be valid.
int takeYieldStrength(std::span<const std::string_view> arguments, std::vector<std::string_view>& rest,
                      std::optional<float>& fy, std::string& error) {
    rest.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != optionName) {
            rest.push_back(arguments[i]);
            continue;
        }
        if (i + 1 == arguments.size()) {
            error = "--fy needs a yield strength in N/mm2";
            return exitBadInput;
        }
        // The next word is consumed whatever it looks like, so "--fy --batch" fails as a bad yield
        // strength.
        const std::string_view text = arguments[++i];
        fy = parseYieldStrength(text);
        if (!fy) {
            error = "--fy \"" + std::string(text) + "\" is not a positive finite yield strength (message " +
                    std::to_string(messageInvalidInput) + ")";
            return exitBadInput;
        }
    }
    return exitOk;
}

// Both refusals come before the first change to json, so a failed call leaves the text untouched.
int appendClassification(float fy, ProfileType type, const DimensionSet& dimensions, const ProfileRecord& record,
                         std::string& json, std::string& error) {
    const classify::Classification result = classify::classify(type, dimensions, record, fy);
    if (!result.classified()) {
        error = "cannot classify: " + std::string(classify::refusalReason(result.refusal)) + " (message " +
                std::to_string(result.refusal) + ")";
        return exitBadInput;
    }
    if (json.empty() || json.back() != '}') {
        error = "no profile object to classify";
        return exitBadInput;
    }
    // Reopens the finished object by dropping its closing brace; the last append below puts it
    // back after closing the classification.
    json.pop_back();
    json += ",\"classification\":{\"fy\":";
    appendFloat(json, fy);
    json += ",\"epsilon\":";
    appendFloat(json, result.epsilon);
    const std::span<const std::string_view> names = classify::partNames(dimensions.family);
    for (classify::Action action : classify::actions) {
        const classify::ActionClasses& classes = result.of(action);
        json += ",\"";
        json.append(classify::caption(action));
        json += "\":{";
        // Stops at the shorter of the two lists, so no class is written without a name. Each part
        // ends with a comma, which is valid because "section" always follows, even when there are
        // no parts.
        for (std::size_t i = 0; i < classes.count && i < names.size(); ++i) {
            json += '"';
            json.append(names[i]);
            json += "\":";
            json += static_cast<char>('0' + classes.parts[i]);
            json += ',';
        }
        json += "\"section\":";
        json += static_cast<char>('0' + classes.section());
        json += '}';
    }
    json += "}}";
    return exitOk;
}

}  // namespace lomi::section::calculator
