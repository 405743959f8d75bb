/*
 * Turns profile words, from the command line or from lines of standard input, into JSON objects.
 * run picks the mode; a single profile goes straight to calculate, while runBatch sends each
 * non-blank line through calculateLine, which splits it into words first. calculate lets
 * computeWords parse, check and compute, then appends the result and, when a yield strength was
 * given, its classes. Failures travel back as exitBadInput with a message in error, and the JSON
 * text is then as it was before the call.
 */
#include "section/calculator/calculator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "section/calculator/classification_json.h"
#include "section/calculator/listing_file.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "section/profile.h"

namespace lomi::section::calculator {

namespace {

constexpr std::string_view usageText =
    "usage: lomi-section TYPE LABEL=VALUE ... [sl=LEG | a=THROAT]\n"
    "       lomi-section --batch  (one profile a line on standard input)\n"
    "       lomi-section TYPE LABEL=VALUE ... --listing FILE [--unit mm|cm|dm|m|in|ft|yd] [--name NAME]\n"
    "       --fy FY with either form adds the classes for the yield strength FY\n"
    "TYPE 1-9; lengths in millimetres under the labels B F C S H T L W X Z;\n"
    "without sl= or a= the default weld is used.\n";

// Counts the type word too, so a batch line holds at most 15 assignments. Words from the command
// line do not pass through this limit.
constexpr std::size_t maxWords = 16;

// Adds the quotes without escaping anything, so it serves the error messages and not the JSON
// text.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out.append(text);
    out += '"';
    return out;
}

// Makes no check for infinities: callers pass values already known to be finite. The shortest form
// of a double needs at most 24 characters, so the buffer always suffices.
void appendNumber(std::string& out, double value) {
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Shortest text that reads back as the same single-precision value (at most
// 9 significant digits); JSON has no infinities, so those become null.
void appendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void appendNumberText(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    appendNumber(out, value);
}

// Accepts a number only if it fills the whole text, so "12mm" is refused, as are "inf", "nan" and
// values too large for a double. One leading plus is skipped, but "+-5" keeps its plus and fails
// in from_chars.
std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* first = text.data();
    if (*first == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+')
        ++first;  // from_chars refuses a leading plus
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Unlike parseNumber this takes no leading plus, so "+3" is refused. The range is tested on the
// int, before the conversion to ProfileType could change the value.
std::optional<ProfileType> parseType(std::string_view text) {
    int type = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), type);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !isProfileType(type))
        return std::nullopt;
    return static_cast<ProfileType>(type);
}

std::string expectedLabels(ProfileType type) {
    std::string text;
    for (Dimension d : enteredDimensions(type)) {
        text.append(screenLabel(d));
        text += ' ';
    }
    text += asksWeld(type) ? "and optionally sl= or a=" : "(no weld)";
    return text;
}

// The last character written must be the brace that closes the whole object: appendClassification
// removes it to add one more member. The type is written as a single character, which holds
// because parseType lets through only 1 to 9.
void appendJson(std::string& json, ProfileType type, const DimensionSet& dimensions, const ProfileRecord& record) {
    json += "{\"type\":";
    json += static_cast<char>('0' + type);
    json += ",\"family\":\"";
    json.append(familyName(dimensions.family));
    json += "\",\"dimensions\":{";
    bool first = true;
    for (Dimension d : storageOrder(dimensions.family)) {
        if (!first) json += ',';
        first = false;
        json += '"';
        // The throat goes out under the label by which it can be typed, so the output shows the
        // weld used even when it was entered as sl= or left to the default.
        json.append(d == Dimension::Throat ? std::string_view("a") : screenLabel(d));
        json += "\":";
        appendNumberText(json, dimensions.get(d));
    }
    json += "},\"properties\":{";
    for (std::size_t i = 0; i < propertyCount; ++i) {
        if (i) json += ',';
        json += '"';
        json.append(propertyName(i));
        json += "\":";
        appendNumber(json, record.properties.values[i]);
    }
    json += "}}";
}

}  // namespace

// Works in stages: read every word, make sure nothing is missing, check the values in order,
// derive the rest, then compute. The first failure ends the call, and profile is written only
// after all stages have passed, so the caller's copy stays unchanged on an error.
int computeWords(std::span<const std::string_view> words, ComputedProfile& profile, std::string& error) {
    if (words.empty()) {
        error = "no profile type given";
        return exitBadInput;
    }
    const std::optional<ProfileType> parsedType = parseType(words[0]);
    if (!parsedType) {
        error = "profile type must be a number 1 to 9, not " + quoted(words[0]);
        return exitBadInput;
    }
    const ProfileType type = *parsedType;
    const Family family = familyOf(type);
    const std::span<const Dimension> entered = enteredDimensions(type);

    std::array<std::optional<double>, maxDimensionCount> typed{};  // by Dimension
    std::optional<double> leg, throat;
    for (std::string_view word : words.subspan(1)) {
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) {
            error = quoted(word) + " is not LABEL=VALUE";
            return exitBadInput;
        }
        const std::string_view label = word.substr(0, equals);
        const std::string_view text = word.substr(equals + 1);
        // Points at the place the value belongs to, whether weld or dimension, so the tests for
        // unknown labels, repeats and bad numbers are shared by both. It stays null when no label
        // matches.
        std::optional<double>* slot = nullptr;
        if (label == "sl" || label == "a") {
            if (!asksWeld(type)) {
                error = "type 7 takes no weld: " + quoted(word);
                return exitBadInput;
            }
            slot = label == "sl" ? &leg : &throat;
        } else {
            // Only labels this type asks for are tried, and upper and lower case differ. A
            // dimension that is derived for the type is therefore reported as unknown.
            for (Dimension d : entered)
                if (screenLabel(d) == label) slot = &typed[static_cast<std::size_t>(d)];
        }
        if (slot == nullptr) {
            error = "unknown label " + quoted(label) + " for type " + std::to_string(type) + " (expected " +
                    expectedLabels(type) + ")";
            return exitBadInput;
        }
        if (slot->has_value()) {
            error = "label " + quoted(label) + " given twice";
            return exitBadInput;
        }
        const std::optional<double> value = parseNumber(text);
        if (!value) {
            error = std::string(label) + " = " + quoted(text) + " is not a finite number";
            return exitBadInput;
        }
        // The weld values never reach checkValue, so this is their only sign test. Zero passes:
        // for a dimension checkValue decides on it later, while sl=0 or a=0 replaces the default
        // weld by a throat of 0.
        if (*value < 0) {
            error = std::string(label) + " = " + std::string(text) + " is negative (message " +
                    std::to_string(messageNotPositive) + ")";
            return exitBadInput;
        }
        *slot = *value;
    }
    if (leg && throat) {
        error = "give the weld as sl= or as a=, not both";
        return exitBadInput;
    }
    // All gaps are found before any rule runs, which makes it valid to read each optional without
    // a test in the next loop.
    for (Dimension d : entered) {
        if (!typed[static_cast<std::size_t>(d)]) {
            error = "missing " + std::string(screenLabel(d)) + " (type " + std::to_string(type) + " takes " +
                    expectedLabels(type) + ")";
            return exitBadInput;
        }
    }

    // The editor's order: each value is checked against those typed before it.
    DimensionSet working = makeDimensionSet(family);
    // Follows the order of enteredDimensions, not the order of the words, so the same values give
    // the same verdict however they were typed. A value enters working only after its own check.
    for (Dimension d : entered) {
        const double value = *typed[static_cast<std::size_t>(d)];
        const RuleResult check = checkValue(type, d, value, working);
        if (!check.passed()) {
            std::string condition(check.condition);
            if (check.message == messageNotPositive) condition = std::string(screenLabel(d)) + " " + condition;
            error = "check failed: " + std::string(screenLabel(d)) + " = ";
            appendNumber(error, value);
            error += " does not satisfy " + condition + " (message " + std::to_string(check.message) + ")";
            return exitBadInput;
        }
        working.set(d, value);
    }
    // Must come before both the geometry check and the default throat, since these read the
    // completed set.
    applyDerivedDimensions(type, working);
    const RuleResult geometry = checkGeometry(type, working);
    if (!geometry.passed()) {
        error = "check failed: geometry " + std::string(geometry.condition) + " (message " +
                std::to_string(geometry.message) + ")";
        return exitBadInput;
    }
    double weldThroat = defaultWeldThroat(working);
    // The throat of an equal-legged fillet is the leg divided by the root of 2: sl=10 gives about
    // 7.07. At most one of leg and throat is set here, so the order of these two lines does not
    // matter.
    if (leg) weldThroat = *leg / std::sqrt(2.0);
    if (throat) weldThroat = *throat;
    working.set(Dimension::Throat, weldThroat);

    ProfileRecord record;
    SectionOutline outline;
    const int status = computeProfile(working, type, record, outline);
    if (status != statusOk) {
        error = status == statusNoShearCentre
                    ? "the shear centre cannot be computed (status 3)"
                    : "the profile cannot be computed (status " + std::to_string(status) + ")";
        return exitBadInput;
    }
    profile.type = type;
    profile.dimensions = working;
    profile.record = record;
    return exitOk;
}

// Appends to json rather than replacing it, because in a batch the text already holds the results
// of earlier lines.
int calculate(std::span<const std::string_view> words, std::string& json, std::string& error, std::optional<float> fy) {
    ComputedProfile profile;
    if (computeWords(words, profile, error) != exitOk) return exitBadInput;
    const std::size_t start = json.size();
    appendJson(json, profile.type, profile.dimensions, profile.record);
    if (fy && appendClassification(*fy, profile.type, profile.dimensions, profile.record, json, error) != exitOk) {
        // The profile object was complete before classification failed; cutting back to start
        // removes it and keeps what stood before.
        json.resize(start);
        return exitBadInput;
    }
    return exitOk;
}

// The words are views into line, so nothing is copied and line must stay unchanged until the call
// returns. A carriage return counts as a separator, which lets files with CRLF line ends pass.
int calculateLine(std::string_view line, std::string& json, std::string& error, std::optional<float> fy) {
    std::array<std::string_view, maxWords> words;
    std::size_t count = 0;
    std::size_t position = 0;
    while (true) {
        while (position < line.size() && (line[position] == ' ' || line[position] == '\t' || line[position] == '\r'))
            ++position;
        if (position >= line.size()) break;
        std::size_t end = position;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        // Tested before the store, so the seventeenth word is refused and not written past the
        // array.
        if (count == maxWords) {
            error = "too many words (at most " + std::to_string(maxWords) + ")";
            return exitBadInput;
        }
        words[count++] = line.substr(position, end - position);
        position = end;
    }
    return calculate(std::span<const std::string_view>(words.data(), count), json, error, fy);
}

// A bad line is reported and the batch goes on; one such line is enough to make the final status
// exitBadInput. Results are collected and written in blocks, whereas errors go out at once, so the
// two streams do not keep a common order.
int runBatch(std::istream& in, std::ostream& out, std::ostream& err, std::optional<float> fy) {
    constexpr std::size_t flushSize = 1 << 16;
    std::string line, json, error;
    // The extra room lets the object that crosses the flush limit fit without growing the buffer,
    // as long as it is shorter than 4096 characters.
    json.reserve(flushSize + 4096);
    int exitStatus = exitOk;
    for (long number = 1; std::getline(in, line); ++number) {
        // Blank lines give no output but are still counted, so reported numbers match the input.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (calculateLine(line, json, error, fy) == exitOk) {
            json += '\n';
        } else {
            err << "line " << number << ": " << error << '\n';
            exitStatus = exitBadInput;
        }
        if (json.size() >= flushSize) {
            out.write(json.data(), static_cast<std::streamsize>(json.size()));
            json.clear();
        }
    }
    out.write(json.data(), static_cast<std::streamsize>(json.size()));
    out.flush();
    return exitStatus;
}

// Listing requests are recognised first and get the full argument list, including any --fy. For
// the other modes --fy is taken out beforehand, so "--batch --fy 355" leaves one argument and
// still matches the test for --batch.
int run(std::span<const std::string_view> allArguments, std::istream& in, std::ostream& out, std::ostream& err) {
    if (asksForListing(allArguments)) return runListing(allArguments, err);
    std::vector<std::string_view> rest;
    std::optional<float> fy;
    std::string fyError;
    if (takeYieldStrength(allArguments, rest, fy, fyError) != exitOk) {
        err << "lomi-section: " << fyError << '\n';
        return exitBadInput;
    }
    const std::span<const std::string_view> arguments = rest;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << usageText;
        return exitOk;
    }
    if (arguments.size() == 1 && arguments[0] == "--batch") return runBatch(in, out, err, fy);
    // The same text as for --help, but on the error stream and with a failing status, since no
    // work was asked for.
    if (arguments.empty()) {
        err << usageText;
        return exitBadInput;
    }
    std::string json, error;
    if (calculate(arguments, json, error, fy) != exitOk) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    json += '\n';
    out << json;
    out.flush();
    return exitOk;
}

}  // namespace lomi::section::calculator
