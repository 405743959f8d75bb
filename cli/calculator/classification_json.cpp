/*
 * Adds the classification of a profile for one yield strength to JSON under construction; the
 * member begins with a comma, so it must follow an earlier member of an object that the caller
 * closes.
 */
#include "cli/calculator/classification_json.h"

#include "classify/rules.h"
#include "cli/calculator/calculator.h"

namespace lomi::section::calculator {

int appendClassification(float fy, ProfileType type, const DimensionSet& dimensions, const ProfileRecord& record,
                         std::string& json, std::string& error) {
    const classify::Classification result = classify::classify(type, dimensions, record, fy);
    // Settled before the first append, so a refusal leaves `json` untouched.
    if (!result.classified()) {
        error = "cannot classify: " + std::string(classify::refusalReason(result.refusal)) + " (message " +
                std::to_string(result.refusal) + ")";
        return exitBadInput;
    }
    json += ",\"classification\":{\"fy\":";
    appendNumber(json, fy);
    json += ",\"epsilon\":";
    appendNumber(json, result.epsilon);
    const std::span<const std::string_view> names = classify::partNames(dimensions.family);
    for (classify::Action action : classify::actions) {
        const classify::ActionClasses& classes = result.of(action);
        json += ",\"";
        json.append(classify::caption(action));
        json += "\":{";
        for (std::size_t i = 0; i < classes.count && i < names.size(); ++i) {
            json += '"';
            json.append(names[i]);
            json += "\":";
            // A class is written as one character, which holds for 0 to 9: class 2 gives '0' + 2 =
            // '2'. The comma after each part is right because "section" always follows.
            json += static_cast<char>('0' + classes.parts[i]);
            json += ',';
        }
        json += "\"section\":";
        json += static_cast<char>('0' + classes.section());
        json += '}';
    }
    json += '}';
    return exitOk;
}

}  // namespace lomi::section::calculator
