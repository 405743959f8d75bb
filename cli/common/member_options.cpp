/*
 * Reads the member options one at a time into a MemberOptions and, once all are read, turns them
 * into the input of the member check. Each option sits in a std::optional that stays empty until
 * it is accepted, and this one state serves three ends: refusing a repeat, noticing an option
 * given without --member, and filling in defaults. Checks of a single value are made while
 * reading; checks between options wait for memberInputOf, so the options may come in any order.
 */
#include "cli/common/member_options.h"

#include <algorithm>
#include <array>

#include "cli/common/error_text.h"
#include "cli/common/numbers.h"

namespace lomi::cli {
namespace {

// Must agree with the branches of readMemberOption, whose last part takes every name it has not
// matched as --load-at. A name added here needs its own branch there.
constexpr std::array<std::string_view, 8> valued{"--length", "--k-u", "--k-v",          "--k-t",
                                                 "--k-lt",   "--k-w", "--moment-shape", "--load-at"};

// A buckling length factor: from 0.1 to 10, as a member's supports give it.
bool setFactor(std::optional<double>& factor, std::string_view name, std::string_view text, std::string& error) {
    // The test is for presence, not value, so a repeat is refused even when it gives the same
    // factor.
    if (factor) return fail(error, std::string(name) + " given twice");
    const std::optional<double> value = parseNumber(text);
    // Both ends are allowed. parseNumber also takes a decimal comma, so "0,7" passes as 0.7, while
    // "0.05" and "1x" are refused.
    if (!value || !(*value >= 0.1 && *value <= 10))
        return fail(error, std::string(name) + " " + quoted(text) + " is not a buckling length factor from 0.1 to 10");
    // Stored only after every check, so a refused text leaves the factor empty.
    factor = *value;
    return true;
}

// The end fixity of the Mcr analysis: 1 (free) or 0.5 (fixed).
bool setFixity(std::optional<member::EndFixity>& fixity, std::string_view name, std::string_view text,
               std::string& error) {
    if (fixity) return fail(error, std::string(name) + " given twice");
    const std::optional<double> value = parseNumber(text);
    // Comparing for equality is sound here, as 1 and 0.5 are exact in binary: "1.0" and "0,5"
    // pass, 0.7 does not.
    if (!value || (*value != 1 && *value != 0.5))
        return fail(error, std::string(name) + " " + quoted(text) + " is not 1 (free) or 0.5 (fixed)");
    fixity = *value == 1 ? member::EndFixity::Free : member::EndFixity::Fixed;
    return true;
}

}  // namespace

bool isMemberOption(std::string_view name) { return std::find(valued.begin(), valued.end(), name) != valued.end(); }

// Call it only with a name that isMemberOption accepts: there is no refusal for an unknown name,
// which would be read as --load-at. On false, `options` is unchanged.
bool readMemberOption(std::string_view name, std::string_view value, std::span<const std::string_view> following,
                      std::size_t& consumed, MemberOptions& options, std::string& error) {
    // Set first, so that the caller never sees a stale count, whichever way the function returns;
    // only the linear moment shape raises it.
    consumed = 0;
    if (name == "--length") {
        if (options.length) return fail(error, "--length given twice");
        const std::optional<double> length = parseNumber(value);
        // In mm, both limits included, so a length of 0 or a negative one never reaches the member
        // check.
        if (!length || !(*length >= 1 && *length <= 1e6))
            return fail(error, "--length " + quoted(value) + " is not a member length from 1 mm to 1000000 mm");
        options.length = *length;
        return true;
    }
    if (name == "--k-u") return setFactor(options.kU, name, value, error);
    if (name == "--k-v") return setFactor(options.kV, name, value, error);
    if (name == "--k-t") return setFactor(options.kT, name, value, error);
    if (name == "--k-lt") return setFixity(options.lateralBending, name, value, error);
    if (name == "--k-w") return setFixity(options.warping, name, value, error);
    if (name == "--moment-shape") {
        // All four shapes share this one optional, so "udl" after "uniform" is a repeat as well.
        if (options.loading) return fail(error, "--moment-shape given twice");
        if (value == "uniform") {
            options.loading = member::SpanLoading{.shape = member::MomentShape::Uniform};
        } else if (value == "udl") {
            options.loading = member::SpanLoading{.shape = member::MomentShape::UniformLoad};
        } else if (value == "point") {
            options.loading = member::SpanLoading{.shape = member::MomentShape::MidspanPointLoad};
        } else if (value == "linear") {
            // PSI is a separate argument. With nothing after "linear", or with another option such
            // as "--load-at" there, psi stays empty and the shape is refused.
            const std::optional<double> psi = following.empty() ? std::nullopt : parseNumber(following[0]);
            if (!psi || !(*psi >= -1 && *psi <= 1))
                return fail(error, "--moment-shape linear needs PSI, the other end's moment over MEd, from -1 to 1");
            options.loading = member::SpanLoading{.shape = member::MomentShape::Linear, .endMomentRatio = *psi};
            // For "--moment-shape linear -0.5" the ratio is -0.5 and one argument beyond the value
            // is used up, which the caller has to skip.
            consumed = 1;
        } else {
            return fail(error, "--moment-shape " + quoted(value) + " is not uniform, linear PSI, udl or point");
        }
        return true;
    }
    // --load-at
    if (options.loadAt) return fail(error, "--load-at given twice");
    // The words are matched exactly, capitals included.
    if (value == "top")
        options.loadAt = member::LoadPosition::Top;
    else if (value == "shear-centre")
        options.loadAt = member::LoadPosition::ShearCentre;
    else if (value == "bottom")
        options.loadAt = member::LoadPosition::Bottom;
    else
        return fail(error, "--load-at " + quoted(value) + " is not top, shear-centre or bottom");
    return true;
}

// Runs after the last argument, since --member may come after the options that depend on it.
bool memberInputOf(const MemberOptions& options, std::optional<member::MemberInput>& input, std::string& error) {
    // Has to name every optional of MemberOptions: one left out would be ignored without a word
    // when --member is missing.
    const bool anyGiven = options.length || options.kU || options.kV || options.kT || options.lateralBending ||
                          options.warping || options.loading || options.loadAt;
    if (!options.member) {
        if (anyGiven)
            return fail(error,
                        "--length, --k-u, --k-v, --k-t, --k-lt, --k-w, --moment-shape and --load-at go with --member");
        // Clears what the caller's variable may still hold, so that an empty input means no member
        // check.
        input.reset();
        return true;
    }
    // The length is the one option without a default; the others have one below.
    if (!options.length) return fail(error, "--member needs --length L, the member's length in mm");
    // What was not typed becomes a factor of 1, free ends and loads at the shear centre. These
    // defaults are repeated in the help text below, so change both together.
    input = member::MemberInput{
        .length = *options.length,
        .kU = options.kU.value_or(1),
        .kV = options.kV.value_or(1),
        .kT = options.kT.value_or(1),
        .lateralBending = options.lateralBending.value_or(member::EndFixity::Free),
        .warping = options.warping.value_or(member::EndFixity::Free),
        .loading = options.loading.value_or(member::SpanLoading{}),
        .loadAt = options.loadAt.value_or(member::LoadPosition::ShearCentre),
    };
    return true;
}

// A const at namespace scope is private to its source file unless declared extern before, as the
// header does; without that include other files could not link to it.
const std::string_view memberOptionsHelp =
    "      --member         with --check, add the member checks of EN 1993-1-1 6.3 of a simply\n"
    "                       supported member with fork supports: flexural, torsional and\n"
    "                       flexural-torsional buckling, lateral-torsional buckling with Mcr by a\n"
    "                       finite-element analysis, and Annex B's interaction (doubly symmetric I,\n"
    "                       boxes); gamma_M1 of --gamma-m1; a tensile force counts as zero\n"
    "      --length L       the member's length in mm (needed with --member)\n"
    "      --k-u K, --k-v K flexural buckling length factors about u and v (0.1 to 10, default 1)\n"
    "      --k-t K          the torsional buckling length factor, warping term included (default 1)\n"
    "      --k-lt K, --k-w K  in the Mcr analysis, lateral bending and warping at the ends: 1 free\n"
    "                       (default) or 0.5 fixed\n"
    "      --moment-shape S how Mu varies along the span, MEd its largest: uniform (default),\n"
    "                       linear PSI (end moments MEd and PSI MEd, -1 <= PSI <= 1), udl or point\n"
    "                       (mid-span); Mv is taken as uniform\n"
    "      --load-at P      the transverse loads at the top flange's face, the shear-centre\n"
    "                       (default) or the bottom face\n";

}  // namespace lomi::cli
