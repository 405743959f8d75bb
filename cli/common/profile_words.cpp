/*
 * Reads a profile from command-line words in three stages: parsing into optional slots, checking
 * against the section rules, and computing the properties. Parsing settles everything that can be
 * said about the words themselves, so the checking stage can rely on each entered dimension being
 * there. The checks fill a working dimension set one value at a time, in entry order, because each
 * value is judged against those already in it; derived dimensions, geometry and weld come after
 * the last one. The later stages are also callable singly, with a null error pointer when only the
 * verdict matters.
 */
#include "cli/common/profile_words.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "cli/common/error_text.h"
#include "cli/common/exit_status.h"
#include "cli/common/numbers.h"
#include "graphics/platform/cp437.h"
#include "section/dimension_rules.h"
#include "section/display_units.h"
#include "section/families.h"

namespace lomi::cli {

using namespace lomi::section;

namespace {

// A profile as typed: its type and the values under their labels, before any check.
struct TypedProfile {
    ProfileType type = 0;
    std::array<std::optional<double>, maxDimensionCount> values{};  // by Dimension
    // Kept apart from the dimensions because the weld may be typed in two forms; completeChecked
    // brings both to a throat.
    std::optional<double> leg, throat;
};

// Reads one LABEL=VALUE word into its slot of `typed`.
bool parseLabelledValue(std::string_view word, TypedProfile& typed, std::string& error) {
    // The first equals sign ends the label. The type must already be set in `typed`, since it
    // decides which labels are known.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) return fail(error, quoted(word) + " is not LABEL=VALUE");
    const std::string_view label = word.substr(0, equals);
    const std::string_view text = word.substr(equals + 1);
    // Stays null when no label matches, which is reported below with the labels the type does
    // take.
    std::optional<double>* slot = nullptr;
    if (label == "sl" || label == "a") {
        if (!asksWeld(typed.type)) return fail(error, "type 7 takes no weld: " + quoted(word));
        slot = label == "sl" ? &typed.leg : &typed.throat;
    } else if (const std::optional<Dimension> d = enteredDimensionOf(typed.type, label)) {
        slot = &typed.values[static_cast<std::size_t>(*d)];
    }
    if (slot == nullptr)
        return fail(error, "unknown label " + quoted(label) + " for type " + std::to_string(typed.type) +
                               " (expected " + expectedLabels(typed.type) + ")");
    // A repeated label is refused, so a later word never silently replaces an earlier one.
    if (slot->has_value()) return fail(error, "label " + quoted(label) + " given twice");
    const std::optional<double> value = parseNumber(text);
    if (!value) return fail(error, std::string(label) + " = " + quoted(text) + " is not a finite number");
    // Only negative numbers stop here; zero goes on to the rule checks.
    if (*value < 0)
        return fail(error, std::string(label) + " = " + std::string(text) + " is negative (message " +
                               std::to_string(messageNotPositive) + ")");
    *slot = *value;
    return true;
}

// The words as a typed profile: a known type, known labels each once, every
// entered dimension present, numbers that are finite and not negative.
bool parseProfile(std::span<const std::string_view> words, TypedProfile& typed, std::string& error) {
    if (words.empty()) return fail(error, "no profile type given");
    // The type comes first because the labels that follow are looked up by it.
    const std::optional<ProfileType> type = parseProfileType(words[0]);
    if (!type) return fail(error, "profile type must be a number 1 to 9, not " + quoted(words[0]));
    typed.type = *type;
    for (std::string_view word : words.subspan(1))
        if (!parseLabelledValue(word, typed, error)) return false;
    // Each form has its own slot, so "sl=7 a=5" passes the test for repeated labels and has to be
    // caught here.
    if (typed.leg && typed.throat) return fail(error, "give the weld as sl= or as a=, not both");
    // Once this loop passes, checkProfile can dereference the slot of every entered dimension.
    for (Dimension d : enteredDimensions(typed.type))
        if (!typed.values[static_cast<std::size_t>(d)])
            return fail(error, "missing " + std::string(screenLabel(d)) + " (type " + std::to_string(typed.type) +
                                   " takes " + expectedLabels(typed.type) + ")");
    return true;
}

// Returns false in every case, so that a caller can return its result directly. With a null
// `error` no text is built. The message number picks the wording: a range, a condition that needs
// the label in front of it, or a condition that reads by itself.
bool failedCheck(std::string_view label, double value, const RuleResult& check, std::string* error) {
    if (error == nullptr) return false;
    *error = "check failed: " + std::string(label) + " = ";
    appendNumber(*error, value);
    if (check.message == messageOutOfRange)
        *error += " is outside " + std::string(check.condition);
    else if (check.message == messageNotPositive)
        *error += " does not satisfy " + std::string(label) + " " + std::string(check.condition);
    else
        *error += " does not satisfy " + std::string(check.condition);
    *error += " (message " + std::to_string(check.message) + ")";
    return false;
}

// The editor's checks in the editor's order (each value against those typed
// before it, then the geometry), then the derived dimensions and the weld.
bool checkProfile(const TypedProfile& typed, DimensionSet& working, std::string& error) {
    // Starts afresh for the type's family. A value enters the set only after passing, so each
    // check sees just the values before it.
    working = makeDimensionSet(familyOf(typed.type));
    for (Dimension d : enteredDimensions(typed.type))
        if (!checkEnteredValue(typed.type, d, *typed.values[static_cast<std::size_t>(d)], working, &error))
            return false;
    return completeChecked(typed.type, typed.leg, typed.throat, working, &error);
}

}  // namespace

// The whole text must be the number: "4" and "04" give 4, while "4x" stops before its end and is
// refused, as are an empty text, a leading space or plus sign, and a number too large for int.
std::optional<ProfileType> parseProfileType(std::string_view text) {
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

std::optional<Dimension> enteredDimensionOf(ProfileType type, std::string_view label) {
    for (Dimension d : enteredDimensions(type)) {
        const std::string_view known = screenLabel(d);
        // Size and first character rule out most labels before the full comparison, which decides;
        // case matters, so "b" is not "B".
        if (known.size() == label.size() && known[0] == label[0] && known == label) return d;
    }
    return std::nullopt;
}

// A refused value leaves `working` unchanged, so the caller can try another value for the same
// dimension.
bool checkEnteredValue(ProfileType type, Dimension dimension, double value, DimensionSet& working, std::string* error) {
    const RuleResult check = checkValue(type, dimension, value, working);
    if (!check.passed()) return failedCheck(screenLabel(dimension), value, check, error);
    working.set(dimension, value);
    return true;
}

bool completeChecked(ProfileType type, std::optional<double> leg, std::optional<double> throat, DimensionSet& working,
                     std::string* error) {
    // The derived dimensions go in first, as the geometry check and the default throat read the
    // completed set. They stay in `working` even when a later check refuses it.
    applyDerivedDimensions(type, working);
    const RuleResult geometry = checkGeometry(type, working);
    if (!geometry.passed()) {
        if (error != nullptr)
            *error = "check failed: geometry " + std::string(geometry.condition) + " (message " +
                     std::to_string(geometry.message) + ")";
        return false;
    }
    // Leg and throat pass the same check, each as typed, before the leg is converted; an untyped
    // one is skipped.
    for (const auto& [label, typedWeld] : {std::pair{"sl", leg}, std::pair{"a", throat}}) {
        if (!typedWeld) continue;
        const RuleResult check = checkWeld(*typedWeld);
        if (!check.passed()) return failedCheck(label, *typedWeld, check, error);
    }
    // Later lines win: the default gives way to a leg, and a leg to a throat. With sl=7 the stored
    // value is weldThroat(7), with a=5 it is 5 itself.
    double weld = defaultWeldThroat(working);
    if (leg) weld = weldThroat(*leg);
    if (throat) weld = *throat;
    working.set(Dimension::Throat, weld);
    return true;
}

// The outline is filled by the computation but not passed on; only the record reaches the caller.
bool computeChecked(ProfileType type, const DimensionSet& dimensions, ProfileRecord& record, std::string* error) {
    SectionOutline outline;
    const int status = computeProfile(dimensions, type, record, outline);
    if (status == statusOk) return true;
    if (error == nullptr) return false;
    switch (status) {
        case statusNoShearCentre: *error = "the shear centre cannot be computed (status 3)"; break;
        case statusNotFinite:
            *error =
                "the properties are not all finite single-precision numbers (status " + std::to_string(status) + ")";
            break;
        default: *error = "the profile cannot be computed (status " + std::to_string(status) + ")"; break;
    }
    return false;
}

int computeWords(std::span<const std::string_view> words, ComputedProfile& profile, std::string& error) {
    TypedProfile typed;
    // The order matters, and the first failure ends the chain with its reason in `error`. By then
    // the profile's dimensions may be partly filled, so its contents count only after exitOk.
    if (!parseProfile(words, typed, error) || !checkProfile(typed, profile.dimensions, error) ||
        !computeChecked(typed.type, profile.dimensions, profile.record, &error))
        return exitBadInput;
    profile.type = typed.type;
    return exitOk;
}

bool profileNameToCp437(std::string_view utf8, std::string& cp437, std::string& error) {
    const platform::Cp437Result converted = platform::utf8ToCp437(utf8);
    if (!converted.ok) {
        if (converted.badUtf8) return fail(error, "the name " + quoted(utf8) + " is not UTF-8");
        // Room for "U+", at most eight hexadecimal digits and the closing zero, eleven characters
        // in all.
        std::array<char, 16> code{};
        std::snprintf(code.data(), code.size(), "U+%04X", static_cast<unsigned>(converted.badCharacter));
        return fail(error, "the name " + quoted(utf8) + " holds " + code.data() + ", which code page 437 cannot hold");
    }
    // Measured after conversion, where each character is one byte: an é counts once although UTF-8
    // spends two bytes on it.
    if (converted.text.size() > nameLength)
        return fail(error,
                    "the name " + quoted(utf8) + " is longer than " + std::to_string(nameLength) + " characters");
    cp437 = converted.text;
    return true;
}

}  // namespace lomi::cli
