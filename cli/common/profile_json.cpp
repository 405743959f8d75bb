/*
 * Turns a computed profile into one JSON object, appended to a string the caller owns. The type
 * and family come first, then the dimensions and properties, which are assembled in a stack buffer
 * from keys built once and appended in one piece. Section constants, classes, resistances and the
 * design check follow only when the request carries them. A refusal on the way cuts the string
 * back to its starting length, so the caller never sees half an object, whereas a design check
 * that fails still yields the whole object and changes only the status.
 */
#include "cli/common/profile_json.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <tuple>

#include "cli/common/classification_json.h"
#include "cli/common/exit_status.h"
#include "cli/common/numbers.h"
#include "section/families.h"

namespace lomi::cli {

using namespace lomi::section;

namespace {

// A member's `"NAME":`, padded so that one copy of fixed length moves it.
struct MemberKey {
    std::array<char, 16> text{};
    std::size_t length = 0;
};

// Name "B" becomes "B": with its quotes and colon, length 4. Quotes and colon take three of the
// sixteen bytes, so a name may have 13 characters; the assert reports a longer one, and without
// asserts it is cut to 13.
MemberKey keyOf(std::string_view name) {
    MemberKey key;
    assert(name.size() + 3 <= key.text.size());
    name = name.substr(0, key.text.size() - 3);
    key.text[0] = '"';
    std::copy(name.begin(), name.end(), key.text.begin() + 1);
    key.text[name.size() + 1] = '"';
    key.text[name.size() + 2] = ':';
    key.length = name.size() + 3;
    return key;
}

// "NAME":VALUE at `at`, which has room for the padded key and maxNumberLength.
template <typename Number>
char* writeMember(char* at, const MemberKey& key, Number value) {
    // All sixteen bytes are copied whatever the key's length, then the number starts at key.length
    // and overwrites the padding. The buffer therefore needs room for the full padded key even at
    // the last member.
    std::memcpy(at, key.text.data(), key.text.size());
    return writeNumber(at + key.length, value);
}

// Room for one member: its comma, its padded key and its number.
constexpr std::size_t memberRoom = 1 + std::tuple_size_v<decltype(MemberKey::text)> + maxNumberLength;

}  // namespace

void appendProfileMembers(std::string& json, const DimensionSet& dimensions, const ProfileRecord& record) {
    // Indexed by the value of Dimension, not by position in a family, so one table built on the
    // first call serves every family.
    static const auto dimensionKeys = [] {
        std::array<MemberKey, maxDimensionCount> keys;
        for (std::size_t d = 0; d < keys.size(); ++d) {
            const auto dimension = static_cast<Dimension>(d);
            keys[d] = keyOf(dimension == Dimension::Throat ? std::string_view("a") : screenLabel(dimension));
        }
        return keys;
    }();
    static const auto propertyKeys = [] {
        std::array<MemberKey, propertyCount> keys;
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = keyOf(propertyName(i));
        return keys;
    }();
    // Written on the stack and appended once: a line holds some forty members.
    std::array<char, 64 + (maxDimensionCount + propertyCount) * memberRoom> text;
    // Nothing checks the end of the buffer while writing. Its 64 spare bytes cover the fixed text,
    // which takes 14 + 16 + 1 = 31, so longer literals or further members must be counted into the
    // size.
    char* at = text.data();
    const auto put = [&at](std::string_view part) { at = std::copy(part.begin(), part.end(), at); };
    put("\"dimensions\":{");
    // The values lie in the family's storage order: values[i] belongs to order[i].
    const std::span<const Dimension> order = storageOrder(dimensions.family);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i) *at++ = ',';
        at = writeMember(at, dimensionKeys[static_cast<std::size_t>(order[i])], dimensions.values[i]);
    }
    put("},\"properties\":{");
    for (std::size_t i = 0; i < propertyCount; ++i) {
        if (i) *at++ = ',';
        at = writeMember(at, propertyKeys[i], record.properties.values[i]);
    }
    *at++ = '}';
    json.append(text.data(), at);
}

// The table is static, so the returned span stays valid after the call.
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
    // The length to return to when a later step refuses the profile.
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
    // Resistances need the classes, so a gamma_M0 without fy writes nothing.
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
        // A failed check is a result and not a refusal: the object is still closed and kept.
        if (!check.passes) status = exitCheckFails;
    }
    json += '}';
    return status;
}

}  // namespace lomi::cli
