#include "cli/common/profile_json.h"

#include <algorithm>
#include <array>

#include "cli/common/classification_json.h"
#include "cli/common/exit_status.h"
#include "cli/common/numbers.h"
#include "section/families.h"

namespace lomi::cli {

using namespace lomi::section;

namespace {

// A member "NAME":VALUE at `at`, with room for the name and maxNumberLength.
template <typename Number>
char* writeMember(char* at, std::string_view name, Number value) {
    *at++ = '"';
    at = std::copy(name.begin(), name.end(), at);
    *at++ = '"';
    *at++ = ':';
    return writeNumber(at, value);
}

// Room for one member: quotes, colon, comma, a name of the few letters the
// design gives it, and its number.
constexpr std::size_t memberRoom = 4 + 16 + maxNumberLength;

}  // namespace

void appendProfileMembers(std::string& json, const DimensionSet& dimensions, const ProfileRecord& record) {
    // Written on the stack and appended once: a line holds some forty members.
    std::array<char, 64 + (maxDimensionCount + propertyCount) * memberRoom> text;
    char* at = text.data();
    const auto put = [&at](std::string_view part) { at = std::copy(part.begin(), part.end(), at); };
    put("\"dimensions\":{");
    bool first = true;
    for (Dimension d : storageOrder(dimensions.family)) {
        if (!first) *at++ = ',';
        first = false;
        at = writeMember(at, d == Dimension::Throat ? std::string_view("a") : screenLabel(d), dimensions.get(d));
    }
    put("},\"properties\":{");
    for (std::size_t i = 0; i < propertyCount; ++i) {
        if (i) *at++ = ',';
        at = writeMember(at, propertyName(i), record.properties.values[i]);
    }
    *at++ = '}';
    json.append(text.data(), at);
}

std::span<const MemberConstantColumn> memberConstantColumns() {
    static constexpr MemberConstantColumn columns[] = {
        {.name = "Iw", .value = &MemberConstants::warpingConstant},
        {.name = "It_thin", .value = &MemberConstants::torsionConstant},
        {.name = "zj_u", .value = &MemberConstants::wagnerU},
        {.name = "zj_v", .value = &MemberConstants::wagnerV},
        {.name = "u0", .value = &MemberConstants::shearCentreU},
        {.name = "v0", .value = &MemberConstants::shearCentreV},
        {.name = "i0_squared", .value = &MemberConstants::polarRadiusSquared},
        {.name = "z_top", .value = &MemberConstants::shearCentreToTop},
        {.name = "z_bottom", .value = &MemberConstants::shearCentreToBottom},
    };
    return columns;
}

void appendMemberConstants(std::string& json, const DimensionSet& dimensions, const ProfileRecord& record) {
    const MemberConstants constants = memberConstants(dimensions, record);
    json += "\"member_constants\":{";
    bool first = true;
    for (const MemberConstantColumn& column : memberConstantColumns()) {
        if (!first) json += ',';
        first = false;
        json += '"';
        json.append(column.name);
        json += "\":";
        appendNumber(json, constants.*column.value);
    }
    json += '}';
}

int appendProfileJson(const ComputedProfile& profile, std::string& json, std::string& error, Strength strength) {
    const std::size_t start = json.size();
    json += "{\"type\":";
    json += static_cast<char>('0' + profile.type);
    json += ",\"family\":\"";
    json.append(familyName(profile.dimensions.family));
    json += "\",";
    appendProfileMembers(json, profile.dimensions, profile.record);
    if (strength.memberConstants) {
        json += ',';
        appendMemberConstants(json, profile.dimensions, profile.record);
    }
    if (strength.fy) {
        classify::Classification classes;
        if (classifyProfile(profile, *strength.fy, classes, error) != exitOk) {
            json.resize(start);
            return exitBadInput;
        }
        appendClassification(profile, *strength.fy, classes, json);
        if (strength.resistanceGammaM0)
            appendResistance(profile, *strength.fy, *strength.resistanceGammaM0, classes, json);
    }
    int status = exitOk;
    if (strength.check) {
        classify::DesignCheck check;
        member::MemberCheck member;
        if (checkProfile(profile, *strength.check, check, error, &member) != exitOk) {
            json.resize(start);
            return exitBadInput;
        }
        appendCheck(profile, *strength.check, check, json, strength.check->member ? &member : nullptr);
        if (!check.passes) status = exitCheckFails;
    }
    json += '}';
    return status;
}

}  // namespace lomi::cli
