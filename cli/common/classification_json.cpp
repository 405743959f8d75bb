/*
 * Classifies a computed profile and writes its classes and design resistances as members of a JSON
 * object that the caller has open. classifyProfile comes first, and its classes are handed to
 * appendClassification and appendResistance. Both of these begin with a comma, so the object must
 * already hold a member, and the caller closes it afterwards.
 */
#include "cli/common/classification_json.h"

#include "classify/design_check.h"
#include "classify/resistance.h"
#include "classify/rules.h"
#include "cli/common/exit_status.h"
#include "cli/common/numbers.h"

namespace lomi::cli {

std::string refusalError(int refusal) {
    return "cannot classify: " + std::string(classify::refusalReason(refusal)) + " (message " +
           std::to_string(refusal) + ")";
}

// The classes are assigned even when the profile is refused, so they are fit for use only after
// exitOk. The error text is left alone on success.
int classifyProfile(const ComputedProfile& profile, float fy, classify::Classification& classes, std::string& error) {
    classes = classify::classify(profile.type, profile.dimensions, profile.record, fy);
    if (classes.classified()) return exitOk;
    error = refusalError(classes.refusal);
    return exitBadInput;
}

void appendClassification(const ComputedProfile& profile, float fy, const classify::Classification& classes,
                          std::string& json) {
    json += ",\"classification\":{\"fy\":";
    appendNumber(json, fy);
    json += ",\"epsilon\":";
    appendNumber(json, classes.epsilon);
    const std::span<const std::string_view> names = classify::partNames(profile.dimensions.family);
    for (classify::Action action : classify::actions) {
        const classify::ActionClasses& parts = classes.of(action);
        json += ",\"";
        json.append(classify::caption(action));
        json += "\":{";
        // Classes and names are paired by index, and the loop stops at the shorter of the two, so
        // neither is read past its end.
        for (std::size_t i = 0; i < parts.count && i < names.size(); ++i) {
            json += '"';
            json.append(names[i]);
            json += "\":";
            // Adding to '0' gives one digit, class 3 becoming "3", which holds only for values
            // from 0 to 9.
            json += static_cast<char>('0' + parts.parts[i]);
            // The comma can follow every part because "section" always comes after them, even when
            // there are no parts.
            json += ',';
        }
        json += "\"section\":";
        json += static_cast<char>('0' + parts.section());
        json += '}';
    }
    json += '}';
}

namespace {

// ,"name": value in single precision, as the properties are written.
void appendMember(std::string& json, std::string_view name, double value) {
    // The name is written without escaping, so it has to be plain text such as the literals passed
    // below.
    json += ",\"";
    json.append(name);
    json += "\":";
    appendNumber(json, static_cast<float>(value));
}

// Leaves the object open: the caller adds its own members and the closing brace.
void appendClassAndBasis(std::string& json, classify::Class sectionClass, classify::Basis basis) {
    json += "{\"class\":";
    json += static_cast<char>('0' + sectionClass);
    json += ",\"basis\":\"";
    json.append(classify::basisName(basis));
    json += '"';
}

// Writes a whole object, closing brace included, so nothing may be added after it.
void appendNotComputed(std::string& json) {
    json += "{\"computed\":false,\"reason\":\"";
    json.append(classify::angleNotComputed);
    json += "\"}";
}

void appendBending(std::string& json, std::string_view name, const classify::BendingResistance& m) {
    json += ",\"";
    json.append(name);
    json += "\":";
    if (!m.computed) return appendNotComputed(json);
    appendClassAndBasis(json, m.sectionClass, m.basis);
    appendMember(json, "W", m.W);
    appendMember(json, "McRd", m.McRd);
    // Weff appears for class 4 alone, so a reader of the JSON must expect it to be absent
    // otherwise.
    if (m.sectionClass == 4) appendMember(json, "Weff", m.Weff);
    json += '}';
}

}  // namespace

void appendResistance(const ComputedProfile& profile, float fy, double gammaM0, const classify::Classification& classes,
                      std::string& json) {
    const classify::Resistance r =
        classify::resistance(classes, profile.type, profile.dimensions, profile.record, fy, gammaM0);
    json += ",\"resistance\":{\"fy\":";
    appendNumber(json, fy);
    appendMember(json, "gamma_M0", gammaM0);
    appendMember(json, "epsilon", r.epsilon);

    // The axial resistance is written without a test of a computed flag, unlike bending and shear,
    // and gives Aeff whatever the class.
    json += ",\"N\":";
    appendClassAndBasis(json, r.N.sectionClass, r.N.basis);
    appendMember(json, "A", r.N.A);
    appendMember(json, "Aeff", r.N.Aeff);
    appendMember(json, "eN_x", r.N.eNx);
    appendMember(json, "eN_y", r.N.eNy);
    appendMember(json, "NcRd", r.N.NcRd);
    json += '}';

    // These two come from the classes passed in, while the negative signs below are computed
    // afresh from the profile.
    appendBending(json, "Mu", r.Mu);
    appendBending(json, "Mv", r.Mv);
    // The negative signs, classed by Table 5.2 as --check classes them.
    for (classify::Action action : {classify::Action::Mu, classify::Action::Mv})
        appendBending(
            json, action == classify::Action::Mu ? "Mu-" : "Mv-",
            classify::bendingResistance(profile.type, profile.dimensions, profile.record, fy, gammaM0, action, -1));

    json += ",\"V\":";
    if (!r.V.computed) {
        appendNotComputed(json);
    } else {
        // Av opens its object, so it is written by hand: appendMember would put a comma straight
        // after the brace. The cast keeps the same single precision as the other members.
        json += "{\"Av\":";
        appendNumber(json, static_cast<float>(r.V.Av));
        appendMember(json, "eta", r.V.eta);
        appendMember(json, "VplRd", r.V.VplRd);
        appendMember(json, "hw_tw", r.V.hwTw);
        appendMember(json, "hw_tw_limit", r.V.hwTwLimit);
        json += ",\"shear_buckling_check\":";
        json += r.V.shearBucklingCheck ? "true" : "false";
        json += '}';
    }
    json += '}';
}

}  // namespace lomi::cli
