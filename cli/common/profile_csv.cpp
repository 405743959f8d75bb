/*
 * Appends computed profiles to a string as CSV, a header line and then one row a call. Header and
 * row are built separately but walk the same column tables in the same order, and switch the
 * optional groups on by the same fields of Strength, so both need matching settings for the cells
 * to fall under their names. A row is classified and checked before its first cell is written, so
 * a refused profile leaves the string as it was.
 */
#include "cli/common/profile_csv.h"

#include <array>

#include "classify/design_check.h"
#include "classify/resistance.h"
#include "classify/rules.h"
#include "cli/common/check_json.h"
#include "cli/common/classification_json.h"
#include "cli/common/exit_status.h"
#include "cli/common/numbers.h"
#include "cli/common/profile_json.h"

namespace lomi::cli {

using namespace lomi::section;

namespace {

using D = Dimension;

// The dimension columns, the throat last under its JSON name "a".
constexpr std::array<D, 11> dimensionColumns{D::B, D::F, D::C, D::S, D::H, D::T, D::L, D::W, D::X, D::Z, D::Throat};

constexpr std::string_view lineEnd = "\r\n";

std::string_view columnName(D d) { return d == D::Throat ? std::string_view("a") : screenLabel(d); }

}  // namespace

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
void appendCsvField(std::string& csv, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        csv.append(text);
        return;
    }
    csv += '"';
    for (char c : text) {
        if (c == '"') csv += '"';
        csv += c;
    }
    csv += '"';
}

// Builds a Strength that only switches columns on and passes it to the full header writer; nothing
// is classified here.
void appendCsvHeader(std::string& csv, std::string_view leading, bool classified, bool memberConstants) {
    Strength strength;
    if (classified) strength.fy = 235.0f;  // any: only the columns count
    strength.memberConstants = memberConstants;
    appendCsvHeader(csv, leading, strength);
}

void appendCsvHeader(std::string& csv, std::string_view leading, const Strength& strength) {
    // An empty heading gives no column at all, whereas a row writes its leading cell whenever one
    // is passed, even an empty one. Heading and leading cell must therefore be given together.
    if (!leading.empty()) {
        appendCsvField(csv, leading);
        csv += ',';
    }
    csv += "type";
    for (D d : dimensionColumns) {
        csv += ',';
        csv.append(columnName(d));
    }
    for (std::size_t i = 0; i < propertyCount; ++i) {
        csv += ',';
        csv.append(propertyName(i));
    }
    if (strength.memberConstants)
        for (const MemberConstantColumn& column : memberConstantColumns()) {
            csv += ',';
            csv.append(column.name);
        }
    if (strength.fy)
        for (classify::Action action : classify::actions) {
            csv += ',';
            csv.append(classify::caption(action));
        }
    // The order is that of the appendResistance calls in the row: positive bending, shear, then
    // the two negative moments. Without fy the partial factor adds no columns.
    if (strength.fy && strength.resistanceGammaM0) csv += ",NcRd,McRd_u,McRd_v,VplRd,McRd_u-,McRd_v-";
    if (strength.check) appendCheckCsvHeader(csv);
    csv.append(lineEnd);
}

// Packs the separate arguments into a Strength and hands back the row writer's status.
int appendProfileCsv(const ComputedProfile& profile, std::string& csv, std::string& error, std::optional<float> fy,
                     std::optional<std::string_view> leading, bool memberConstants) {
    Strength strength(fy);
    strength.memberConstants = memberConstants;
    return appendProfileCsvFor(profile, csv, error, strength, leading);
}

int appendProfileCsvFor(const ComputedProfile& profile, std::string& csv, std::string& error, const Strength& strength,
                        std::optional<std::string_view> leading) {
    const std::optional<float> fy = strength.fy;
    classify::Classification classes;
    // Both refusals return before anything is appended, so a batch never holds half a row.
    if (fy && classifyProfile(profile, *fy, classes, error) != exitOk) return exitBadInput;
    classify::DesignCheck check;
    if (strength.check && checkProfile(profile, *strength.check, check, error) != exitOk) return exitBadInput;
    // A number that is not finite (none passes the computation's checks)
    // would be an empty cell, as JSON's null.
    const auto appendCell = [&csv](auto value) {
        // Each cell brings its own comma in front, so an empty cell still keeps its place. The
        // value keeps its type through `auto`: a float 0.1 is written "0.1", where widened to
        // double it would be 0.10000000149011612.
        csv += ',';
        if (std::isfinite(value)) appendNumber(csv, value);
    };
    if (leading) {
        appendCsvField(csv, *leading);
        csv += ',';
    }
    // Written as one character, which holds for type numbers 0 to 9.
    csv += static_cast<char>('0' + profile.type);
    // A dimension the profile lacks leaves an empty cell, so the columns are the same for every
    // type.
    for (D d : dimensionColumns) {
        if (profile.dimensions.has(d))
            appendCell(profile.dimensions.get(d));
        else
            csv += ',';
    }
    for (float value : profile.record.properties.values) appendCell(value);
    if (strength.memberConstants) {
        const MemberConstants constants = lomi::section::memberConstants(profile.dimensions, profile.record);
        for (const MemberConstantColumn& column : memberConstantColumns()) appendCell(constants.*column.value);
    }
    // One class a action, in the order of the header's captions, again as a single digit.
    if (fy)
        for (classify::Action action : classify::actions) {
            csv += ',';
            csv += static_cast<char>('0' + classes.of(action).section());
        }
    if (fy && strength.resistanceGammaM0) {
        const double gammaM0 = *strength.resistanceGammaM0;
        const classify::Resistance r =
            classify::resistance(classes, profile.type, profile.dimensions, profile.record, *fy, gammaM0);
        // An angle's moments and shear are not computed: empty cells.
        const auto appendResistance = [&](bool computed, double value) {
            // The comma comes even when nothing was computed. Narrowing to float shortens the
            // text: 235000.00000000003 is written 235000.
            csv += ',';
            if (computed) appendNumber(csv, static_cast<float>(value));
        };
        appendResistance(true, r.N.NcRd);
        appendResistance(r.Mu.computed, r.Mu.McRd);
        appendResistance(r.Mv.computed, r.Mv.McRd);
        appendResistance(r.V.computed, r.V.VplRd);
        // The sign -1 asks for bending the other way, which can differ from the positive value
        // when the section is not symmetric. It is worked out from the profile itself, not from
        // `classes`.
        for (classify::Action action : {classify::Action::Mu, classify::Action::Mv}) {
            const classify::BendingResistance negative =
                classify::bendingResistance(profile.type, profile.dimensions, profile.record, *fy, gammaM0, action, -1);
            appendResistance(negative.computed, negative.McRd);
        }
    }
    if (strength.check) appendCheckCsvCells(check, csv);
    csv.append(lineEnd);
    // A failed check still leaves a complete row in `csv`; only exitBadInput means that no row was
    // added.
    return strength.check && !check.passes ? exitCheckFails : exitOk;
}

}  // namespace lomi::cli
