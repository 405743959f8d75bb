/*
 * Turns a command line that describes a grid of plate sizes into a search for the lightest
 * sections that meet its requirements, then prints the results, stores them or explains why there
 * are none. run passes the arguments to runCommand, where parseCommand first sorts the words by
 * kind and then reads them into one Problem, since the meaning of some options depends on others
 * that may stand later on the line. The parsing helpers give false with the reason in `error`, and
 * runCommand turns that into a refusal before any searching. Results go to `out`; the grid,
 * progress, summary and complaints go to `err`. The catalogue is written last, after the results
 * are known to have been printed.
 */
#include "cli/size/size_cli.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/store.h"
#include "classify/steel.h"
#include "cli/common/check_options.h"
#include "cli/common/error_text.h"
#include "cli/common/jobs.h"
#include "cli/common/member_options.h"
#include "cli/common/numbers.h"
#include "cli/common/profile_csv.h"
#include "cli/common/profile_json.h"
#include "cli/common/program_opening.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/host_lock.h"
#include "section/dimension_rules.h"
#include "section/families.h"

namespace lomi::cli::size {

using namespace lomi::section;

namespace {

using D = Dimension;

// Printed on a refused command line, and at the top of --help.
constexpr std::string_view usageText =
    "Usage: lomi-size TYPE [LABEL=V | LABEL=LO:HI:STEP | LABEL=V1,V2,...]... [sl=LEG | a=THROAT]\n"
    "                 [--plates LIST] [--min PROP=V]... [--max PROP=V]... [--fy FY [--class ACTION=K]...]\n"
    "                 [--check (--grade G | --fy FY --fu FU --beta-w B) [ACTIONS]... [--member --length L ...]]\n"
    "                 [--top K] [--jobs N] [--store PREFIX] [--csv]\n"
    "TYPE 2 (T), 4 (I), 5 (channel), 7 or 8 (boxes); the labels are lomi-section's, in millimetres, a range\n"
    "includes both ends and lists are comma-separated (a decimal point, not a comma). B, C, H and Z must be\n"
    "given; the thicknesses F, S, T not given take --plates (default 5,6,8,10,12,15,20,25,30,35,40,45,50,60,70,80).\n"
    "PROP is one of the 27 properties lomi-section prints (H the overall height), in its units; --class N=2\n"
    "asks at most class 2 in compression (N, Mu, Mv; K 1-3). The K lightest (default 10) are printed as\n"
    "lomi-section prints them, with \"rank\"; --store keeps them in the catalogue as \"PREFIX 1\" ... \"PREFIX K\".\n"
    "Strength, with --fy: [--ned N] [--med-u M] [--med-v M] [--ved V] [--gamma-m0 G] ask NcRd >= N, McRd,u >= M,\n"
    "McRd,v >= M and VplRd >= V (N and N mm, not negative), each on its own, with gamma_M0 = G (default 1.0,\n"
    "positive); the lines then carry \"resistance\" as lomi-section --resistance prints it, and with --ved\n"
    "the sections whose shear buckling is to be checked are skipped. These are checked one by one, each\n"
    "resistance against its own action, with no interaction.\n"
    "Design check, with --check: a candidate meets the actions when every check of lomi-section --check passes\n"
    "(N, M, V and shear buckling, M+V, N+M, the welds); ACTIONS are --ned N --med-u M --med-v M --ved V (signed:\n"
    "N compression positive, +Mu compresses the top flange, +Mv the +u side), --force-unit kN (kN and kN m),\n"
    "--gamma-m0/-m1/-m2 G (1.0 to 2.0), --stiffeners A, --rigid-end-post, as lomi-section --check takes them.\n";

// The rest of --help: an option a line.
constexpr std::string_view helpText =
    "\n"
    "Searches a grid of plate sizes for the lightest welded sections that pass lomi-section's checks\n"
    "and meet the requirements; the grid searched, a summary and the progress (with the time left)\n"
    "go to standard error.\n"
    "\n"
    "Options:\n"
    "      --plates LIST     the thicknesses F, S, T that are not given (comma-separated)\n"
    "      --min PROP=V      property PROP at least V\n"
    "      --max PROP=V      property PROP at most V\n"
    "      --fy FY           classify every candidate for the yield strength FY in N/mm2 (100 to 1000)\n"
    "      --class ACTION=K  the section class of N, Mu or Mv at most K (1 to 3), with --fy\n"
    "      --ned N           with --fy, the design resistance NcRd at least N (in N)\n"
    "      --med-u M         with --fy, the design resistance McRd,u at least M (in N mm)\n"
    "      --med-v M         with --fy, the design resistance McRd,v at least M (in N mm)\n"
    "      --ved V           with --fy, VplRd at least V (in N), and no shear buckling to check\n"
    "      --gamma-m0 G      the partial factor gamma_M0 of the resistances (1.0 to 2.0, default 1.0)\n"
    "      --check           every row of the design check must pass under the actions (see above)\n"
    "      --grade G         with --check, the steel S235, S275, S355, S420 or S460 (fy, fu by plate thickness)\n"
    "      --fu FU, --beta-w B  with --check and --fy, a steel given by its strengths\n"
    "      --gamma-m1 G, --gamma-m2 G  with --check, the partial factors of shear buckling and welds\n"
    "      --force-unit U    with --check, N (default) or kN: the actions in kN and kN m\n"
    "      --stiffeners A    with --check, transverse web stiffeners at spacing A mm\n"
    "      --rigid-end-post  with --check, a rigid end post for shear buckling\n"
    "      --top K           print the K lightest (1 to 1000, default 10)\n"
    "      --jobs N          search on N threads (1 to 1024, default one a core)\n"
    "      --store PREFIX    store the results in the catalogue as \"PREFIX 1\" ... \"PREFIX K\"\n"
    "      --csv             print a CSV table (header and one row a result) instead of JSON\n"
    "      --yes             search a grid that could take more than an hour\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "Environment:\n"
    "  LOMI_DRIVE   folder standing for the DOS drive, whose varno/ holds the catalogue of --store;\n"
    "               default $XDG_DATA_HOME/lomi or ~/.local/share/lomi\n"
    "  LOMI_LANG    it or en: the messages of a drive made on the first run (default: the locale)\n"
    "\n";

const ProgramTexts program{.name = "lomi-size", .usage = usageText, .help = helpText, .memberHelp = memberOptionsHelp};

// Kept as text because it goes through parseAxis exactly as a typed --plates list would. The usage
// text repeats these values, so the two have to change together.
constexpr std::string_view defaultPlates = "5,6,8,10,12,15,20,25,30,35,40,45,50,60,70,80";
// Upper limit of --top, also quoted in the help text. The value of --top is the K that ends the
// last stored name, so this limit bounds the length of "PREFIX K" too.
constexpr std::size_t maxKeep = 1000;

// The dimensions that may be left out of the command line: parseCommand fills them from --plates
// or its default, while any other missing dimension is an error.
bool isThickness(D d) { return d == D::F || d == D::S || d == D::T; }

// The smallest number of decimals, 0 to 9, that writes x exactly as the
// double it is; -1 when there is none.
int decimalsOf(double x) {
    // Tries 1, 10, 100 and so on until the scaled number, rounded to a whole one, gives x back.
    // For 2.5 the first try rounds to 3, which is not 2.5; the second gives 25 / 10 = 2.5, so the
    // answer is 1.
    double scale = 1;
    for (int k = 0; k <= 9; ++k, scale *= 10) {
        const double units = x * scale;
        // Just below 2^53, up to which a double holds every whole number. Beyond that the rounding
        // test would prove nothing, and much larger values would not fit the result of llround.
        if (std::fabs(units) >= 9e15) return -1;
        // The whole number is divided by the scale rather than multiplied by 0.1, 0.01 and so on:
        // the scale is exact, so the quotient is the double nearest to the decimal, the same one
        // that reading the decimal text gives.
        if (static_cast<double>(std::llround(units)) / scale == x) return k;
    }
    return -1;
}

// One number of a list or a range: finite and not negative.
bool parseValue(std::string_view label, std::string_view text, double& value, std::string& error) {
    // A comma is refused before parseNumber sees the text. Lists arrive here already split at
    // their commas, so one that is left is a decimal comma, as in the upper end of 100:200,5:10.
    const std::optional<double> parsed = text.find(',') == std::string_view::npos ? parseNumber(text) : std::nullopt;
    if (!parsed)
        return fail(error, std::string(label) + "=" + quoted(text) +
                               ": not a number (lists take commas, "
                               "numbers a decimal point)");
    // Zero passes here; this test refuses negative values alone. The weld has its own range check
    // after this one.
    if (*parsed < 0)
        return fail(error, std::string(label) + "=" + std::string(text) + " is negative (message " +
                               std::to_string(messageNotPositive) + ")");
    value = *parsed;
    return true;
}

// Gives at least one part, and keeps empty ones: "5,,6" becomes "5", "" and "6", and "5," ends
// with an empty part. parseAxis relies on this to report a missing value instead of skipping it.
// The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// "V", "LO:HI:STEP" or "V1,V2,..." as the axis of `d`.
bool parseAxis(D d, std::string_view label, std::string_view valuesText, std::optional<Axis>& axis,
               std::string& error) {
    // The label is the typed one, or "--plates" when a thickness falls back on that list, so that
    // a message names what the user has to correct.
    const std::string named = std::string(label) + "=" + std::string(valuesText);
    if (valuesText.empty()) return fail(error, named + " gives no value");
    // One colon anywhere makes the text a range, so ranges cannot be mixed with a list:
    // "100:200:50,300" fails on its step.
    if (valuesText.find(':') != std::string_view::npos) {
        const std::vector<std::string_view> parts = split(valuesText, ':');
        if (parts.size() != 3) return fail(error, named + " is not a range LO:HI:STEP");
        double lo = 0, hi = 0, step = 0;
        for (const auto& [text, value] : {std::pair{parts[0], &lo}, std::pair{parts[1], &hi}})
            if (!parseValue(label, text, *value, error)) return false;
        // The step is read apart from the two ends because its rules differ: zero is allowed for
        // an end, but a step of zero would divide by zero below.
        const std::optional<double> parsedStep =
            parts[2].find(',') == std::string_view::npos ? parseNumber(parts[2]) : std::optional<double>();
        if (!parsedStep) return fail(error, named + ": the step " + quoted(parts[2]) + " is not a number");
        step = *parsedStep;
        // Equal ends are allowed and give an axis of one value.
        if (hi < lo)
            return fail(error, named + " is reversed: " + std::string(parts[1]) + " is below " + std::string(parts[0]));
        if (!(step > 0)) return fail(error, named + ": the step must be positive");
        // A step this small beside the upper end comes near the precision of a double, where
        // neighbouring values of the axis could no longer be told apart reliably. With an upper
        // end of 0 the limit is 0 and any positive step passes.
        if (step < 1e-12 * hi) return fail(error, named + ": the step is too small for the range");
        // The small addition keeps the upper end in the range when the division falls just short:
        // 0:0.3:0.1 divides to 2.9999999999999996, which floor alone would make 2 steps. An end
        // off the grid is not reached: 100:250:60 has 2 steps and stops at 220.
        const double steps = std::floor((hi - lo) / step + 1e-9);
        // Tested while the count is still a double, so that the conversion to a 64-bit integer
        // below cannot overflow.
        if (steps + 1 > maxCandidates)
            return fail(error, named + " gives more than 10^10 values (the grid may hold at most 10^10 candidates)");
        // The decimals that write both the start and the step exactly also suffice for each sum of
        // them: 10 with a step of 2.5 needs 1. If either has no such number, -1 tells the axis so.
        const int loDecimals = decimalsOf(lo), stepDecimals = decimalsOf(step);
        const int decimals = loDecimals < 0 || stepDecimals < 0 ? -1 : std::max(loDecimals, stepDecimals);
        axis = Axis::range(d, lo, step, static_cast<std::uint64_t>(steps) + 1, decimals);
        return true;
    }
    // Values are passed on in the order typed, and repeated ones are not dropped here.
    std::vector<double> values;
    for (std::string_view text : split(valuesText, ',')) {
        if (text.empty()) return fail(error, named + " holds an empty value");
        double value = 0;
        if (!parseValue(label, text, value, error)) return false;
        values.push_back(value);
    }
    axis = Axis::list(d, std::move(values));
    return true;
}

// Reads sl= or a=, the caller having checked the label. The weld is one fixed value for the whole
// grid and not an axis, hence the separate path. The slot in `problem` is filled last, so a
// refused value leaves it empty.
bool parseWeld(ProfileType type, std::string_view label, std::string_view text, Problem& problem, std::string& error) {
    if (!asksWeld(type)) return fail(error, "type 7 takes no weld: " + std::string(label) + "=" + std::string(text));
    std::optional<double>& slot = label == "sl" ? problem.leg : problem.throat;
    // Catches the same label twice. One sl= together with one a= fills two different slots and is
    // refused by parseCommand after the last word.
    if (slot) return fail(error, "label " + quoted(label) + " given twice");
    double value = 0;
    if (text.find_first_of(":,") != std::string_view::npos)
        return fail(error, std::string(label) + "=" + std::string(text) + ": the weld takes one value");
    if (!parseValue(label, text, value, error)) return false;
    const RuleResult check = checkWeld(value);
    if (!check.passed())
        return fail(error, std::string(label) + "=" + std::string(text) + " is outside " +
                               std::string(check.condition) + " (message " + std::to_string(check.message) + ")");
    slot = value;
    return true;
}

// "P=V" of --min or --max.
bool parseRequirement(std::string_view option, std::string_view text, Problem& problem, std::string& error) {
    // Without an equals sign the name is the whole text, and the missing sign is reported before
    // the unknown name. The index starts at propertyCount, one past the last property, which
    // stands for "not found".
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    std::size_t index = propertyCount;
    for (std::size_t i = 0; i < propertyCount; ++i)
        if (propertyName(i) == name) index = i;
    std::string names;
    for (std::size_t i = 0; i < propertyCount; ++i) names += (i ? " " : "") + std::string(propertyName(i));
    if (equals == std::string_view::npos)
        return fail(error, std::string(option) + " " + quoted(text) + " is not PROP=V");
    if (index == propertyCount)
        return fail(error, std::string(option) + " " + quoted(text) + ": unknown property " + quoted(name) +
                               " (one of " + names + "; the dimensions are searched by their labels)");
    const std::optional<double> value = parseNumber(text.substr(equals + 1));
    // The limit is kept in single precision, and converting a double beyond that range would be
    // undefined. Negative limits are allowed here, unlike dimensions and strength values.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return fail(error, std::string(option) + " " + quoted(text) + ": the value is not a single-precision number");
    const bool atLeast = option == "--min";
    // The text is kept as typed for writeBestReached: "--max H=300" is reported as "H <= 300".
    // Repeated requirements are all kept, so a property can have both a lower and an upper limit.
    problem.requirements.push_back(
        {index, atLeast, static_cast<float>(*value),
         std::string(name) + (atLeast ? " >= " : " <= ") + std::string(text.substr(equals + 1))});
    return true;
}

// Reads one "ACTION=K", such as "Mu=2", which allows classes 1 and 2 under that moment. An action
// can be limited once; a second limit is refused, not merged with the first.
bool parseClassLimit(std::string_view text, Problem& problem, std::string& error) {
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const std::string_view most = equals == std::string_view::npos ? "" : text.substr(equals + 1);
    std::optional<classify::Action> action;
    for (classify::Action a : classify::actions)
        if (classify::caption(a) == name) action = a;
    if (!action) return fail(error, "--class " + quoted(text) + ": ACTION=K with ACTION one of N Mu Mv");
    // Exactly one character is accepted, which refuses "12", "2.0" and the empty text left by a
    // missing equals sign. It also makes the subtraction of '0' below give 1, 2 or 3.
    if (most.size() != 1 || most[0] < '1' || most[0] > '3')
        return fail(error, "--class " + quoted(text) + ": the class K must be 1, 2 or 3");
    for (const ClassLimit& limit : problem.classLimits)
        if (limit.action == *action) return fail(error, "--class " + std::string(name) + " given twice");
    problem.classLimits.push_back({*action, static_cast<classify::Class>(most[0] - '0')});
    return true;
}

// The strength options: the resistance each bounds, and what it takes.
struct StrengthOption {
    std::string_view option;
    StrengthKind kind;
    // The resistance opens the requirement's text, as in "NcRd >= 500000", and the unit is the
    // phrase that tells the user what the option takes when its value is refused.
    std::string_view resistance, unit;
};
// isStrengthOption and parseStrength both look options up here. A new row makes the option known
// to both, but with --check its value goes to readCheckOption, which must know it as well.
constexpr std::array<StrengthOption, 4> strengthOptions{{{"--ned", StrengthKind::N, "NcRd", "a force in N"},
                                                         {"--med-u", StrengthKind::Mu, "McRd,u", "a moment in N mm"},
                                                         {"--med-v", StrengthKind::Mv, "McRd,v", "a moment in N mm"},
                                                         {"--ved", StrengthKind::V, "VplRd", "a force in N"}}};

// --gamma-m0 is tested apart from the table because it bounds no resistance, yet it has to be
// gathered with the others.
bool isStrengthOption(std::string_view name) {
    return name == "--gamma-m0" || std::any_of(strengthOptions.begin(), strengthOptions.end(),
                                               [&](const StrengthOption& o) { return o.option == name; });
}

// --ned N, --med-u M, --med-v M, --ved V and their --gamma-m0 G, after --fy.
bool parseStrength(std::span<const std::pair<std::string_view, std::string_view>> options, Problem& problem,
                   std::string& error) {
    // Held here until the loop ends, since the factor may stand before or after the strengths it
    // belongs to, and is refused if there are none.
    std::optional<double> gammaM0;
    for (const auto& [option, text] : options) {
        const std::optional<double> value = parseNumber(text);
        if (option == "--gamma-m0") {
            if (gammaM0) return fail(error, "--gamma-m0 given twice");
            if (!value || !classify::validPartialFactor(*value))
                return fail(error, "--gamma-m0 " + quoted(text) + " is not a partial factor " +
                                       std::string(classify::partialFactorRange()));
            gammaM0 = *value;
            continue;
        }
        // The search cannot end without a match: sortWords files a name here just when
        // isStrengthOption accepts it, and --gamma-m0 has been dealt with above. That is why the
        // result is used without a test.
        const StrengthOption& o = *std::find_if(strengthOptions.begin(), strengthOptions.end(),
                                                [&](const StrengthOption& s) { return s.option == option; });
        if (problem.asks(o.kind)) return fail(error, std::string(option) + " given twice");
        if (!value || *value < 0 || *value > std::numeric_limits<float>::max())
            return fail(error, std::string(option) + " " + quoted(text) + ": " + std::string(o.unit) +
                                   ", not negative, in single precision");
        // problem.fy is set by parseCommand before this function runs, so the position of --fy on
        // the command line does not matter.
        if (!problem.fy) return fail(error, std::string(option) + " needs --fy");
        problem.strength.push_back(
            {o.kind, static_cast<float>(*value), std::string(o.resistance) + " >= " + std::string(text)});
    }
    if (gammaM0 && problem.strength.empty())
        return fail(error, "--gamma-m0 is the partial factor of --ned, --med-u, --med-v and --ved");
    if (gammaM0) problem.gammaM0 = *gammaM0;
    return true;
}

// Accepts the text only if all of it is digits within the limits: an empty text, "10x", "+5", "-1"
// and a number too large for the type all fail. On failure `count` keeps its value, so a default
// already there is not disturbed.
bool parseCount(std::string_view option, std::string_view text, std::size_t most, std::size_t& count,
                std::string& error) {
    std::size_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value < 1 || value > most)
        return fail(error,
                    std::string(option) + " " + quoted(text) + ": a whole number from 1 to " + std::to_string(most));
    count = value;
    return true;
}

// The command line sorted but mostly not yet interpreted. The views point into the arguments,
// which must outlive this. An empty optional means that the option was not given, which is also
// how a repeated one is noticed.
struct Words {
    std::vector<std::string_view> profile;  // TYPE and the labels
    std::optional<std::string_view> plates, fy, top, jobs, store;
    std::vector<std::pair<std::string_view, std::string_view>> requirements;  // option, P=V
    std::vector<std::string_view> classes;
    // --ned ... --gamma-m0 and their values: the strength requirements, or
    // with --check its actions and gamma_M0.
    std::vector<std::pair<std::string_view, std::string_view>> strength;
    DesignCheckOptions check;  // --check, its steel and the rest of its options
    bool help = false, version = false, csv = false, yes = false;
    MemberOptions member;  // --member and its options, of --check
};

// One pass that files words by kind and accepts values as "--top 5" or "--top=5". It judges the
// form of the line and leaves most values to parseCommand, because --check may follow options
// whose meaning it changes.
bool sortWords(std::span<const std::string_view> arguments, Words& words, std::string& error) {
    static constexpr std::array<std::string_view, 8> valued{"--plates", "--min", "--max",  "--fy",
                                                            "--class",  "--top", "--jobs", "--store"};
    const auto isValued = [](std::string_view name) {
        return std::find(valued.begin(), valued.end(), name) != valued.end() || isStrengthOption(name) ||
               isCheckOption(name) || isMemberOption(name);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Anything without a leading dash is a profile word, even an empty one; parseCommand
        // refuses it later if it is neither a type nor LABEL=VALUES.
        if (argument.empty() || argument[0] != '-') {
            words.profile.push_back(argument);
            continue;
        }
        // Flags match the whole argument, so "--csv=1" is not one and ends as an unknown option.
        // Giving a flag twice is the same as giving it once.
        if (bool* flag = asksHelp(argument)               ? &words.help
                         : asksVersion(argument)          ? &words.version
                         : argument == "--csv"            ? &words.csv
                         : argument == "--yes"            ? &words.yes
                         : argument == "--check"          ? &words.check.check
                         : argument == "--rigid-end-post" ? &words.check.rigidEndPost
                         : argument == "--member"         ? &words.member.member
                                                          : nullptr) {
            *flag = true;
            continue;
        }
        // Cut at the first equals sign, so "--min=H=200" is the option --min with the value
        // "H=200".
        const std::string_view name = argument.substr(0, argument.find('='));
        if (!isValued(name)) return fail(error, "unknown option " + quoted(argument));
        std::string_view value;
        if (name.size() < argument.size()) {
            value = argument.substr(name.size() + 1);
        } else {
            if (i + 1 == arguments.size())
                return fail(error, std::string(name) + " needs " +
                                       (isCheckOption(name) ? std::string(checkOptionValue(name)) : "a value"));
            // The next word is taken whatever it looks like. This is what lets "--ned -5000" carry
            // a negative action; it also means that an option whose value was forgotten takes the
            // option after it.
            value = arguments[++i];
        }
        // A member option can take more words than its first value. The reader is given the rest
        // of the line and says how many it used, and the index moves past them so that they are
        // not filed as profile words.
        if (isMemberOption(name)) {
            std::size_t consumed = 0;
            if (!readMemberOption(name, value, arguments.subspan(i + 1), consumed, words.member, error)) return false;
            i += consumed;
        } else if (name == "--min" || name == "--max") {
            words.requirements.emplace_back(name, value);
        } else if (name == "--class") {
            // Tested before the check options because these names can serve both: as lower limits
            // of resistances, or as signed actions under --check. They are set aside until the
            // whole line has been read and it is known which.
            words.classes.push_back(value);
        } else if (isStrengthOption(name)) {
            words.strength.emplace_back(name, value);
        } else if (isCheckOption(name)) {
            if (!readCheckOption(name, value, words.check, error)) return false;
        } else {
            // The last branch takes --store by elimination. A new name in `valued` needs its own
            // branch, or its value would be filed as the store prefix.
            std::optional<std::string_view>& slot = name == "--plates" ? words.plates
                                                    : name == "--fy"   ? words.fy
                                                    : name == "--top"  ? words.top
                                                    : name == "--jobs" ? words.jobs
                                                                       : words.store;
            if (slot) return fail(error, std::string(name) + " given twice");
            slot = value;
        }
    }
    return true;
}

}  // namespace

// Reads the sorted words in an order that later steps depend on: the type before the labels, --fy
// before the classes, strengths and check, and --top before --store. On failure `command` may be
// partly filled and is not to be used.
bool parseCommand(std::span<const std::string_view> arguments, Command& command, std::string& error) {
    Words words;
    if (!sortWords(arguments, words, error)) return false;
    command.help = words.help;
    command.version = words.version;
    command.csv = words.csv;
    command.yes = words.yes;
    // Help and version are answered without a profile type and without judging the other values.
    // An unknown option on the same line has already been refused by sortWords.
    if (command.help || command.version) return true;
    if (words.profile.empty()) return fail(error, "no profile type given");
    const std::optional<ProfileType> type = parseProfileType(words.profile[0]);
    // The types with free plate sizes and a plastic modulus.
    if (!type || !lomi::section::showsPlasticModuli(*type))
        return fail(error, "type " + quoted(words.profile[0]) +
                               " cannot be sized: lomi-size takes the types 2 (T), 4 (I), 5 (channel), 7 and 8 "
                               "(boxes), whose plates are free and which have plastic moduli");
    Problem& problem = command.problem;
    problem.type = *type;

    // Indexed by dimension so that labels can be typed in any order and a repeated one is found at
    // once.
    std::array<std::optional<Axis>, maxDimensionCount> axes;  // by Dimension
    for (std::string_view word : std::span(words.profile).subspan(1)) {
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) return fail(error, quoted(word) + " is not LABEL=VALUES");
        const std::string_view label = word.substr(0, equals), valuesText = word.substr(equals + 1);
        // The weld labels are taken out first, as they are not dimensions and enteredDimensionOf
        // is asked about dimensions.
        if (label == "sl" || label == "a") {
            if (!parseWeld(problem.type, label, valuesText, problem, error)) return false;
            continue;
        }
        const std::optional<D> d = enteredDimensionOf(problem.type, label);
        if (!d)
            return fail(error, "unknown label " + quoted(label) + " for type " + std::to_string(problem.type) +
                                   " (expected " + expectedLabels(problem.type) + ")");
        std::optional<Axis>& axis = axes[static_cast<std::size_t>(*d)];
        if (axis) return fail(error, "label " + quoted(label) + " given twice");
        if (!parseAxis(*d, label, valuesText, axis, error)) return false;
    }
    if (problem.leg && problem.throat) return fail(error, "give the weld as sl= or as a=, not both");

    // The axes are added in the type's own order of dimensions, not in the order typed, so the
    // same grid gives the same problem however its labels are arranged.
    for (D d : enteredDimensions(problem.type)) {
        std::optional<Axis>& axis = axes[static_cast<std::size_t>(d)];
        // A typed axis takes precedence over --plates. The list is parsed anew for each thickness
        // left out, so for two missing thicknesses every pair of plates is searched, not just
        // equal ones.
        if (!axis && isThickness(d) && !parseAxis(d, "--plates", words.plates.value_or(defaultPlates), axis, error))
            return false;
        if (!axis)
            return fail(error, "missing " + std::string(screenLabel(d)) + ": give it as " +
                                   std::string(screenLabel(d)) + "=V, " + std::string(screenLabel(d)) +
                                   "=LO:HI:STEP or " + std::string(screenLabel(d)) + "=V1,V2,...");
        problem.axes.push_back(*axis);
    }
    // The axes were limited one by one, but their product can still be too large. The rest of the
    // code counts on this limit, as gridText does when it converts the size to a whole number.
    if (gridSize(problem) > maxCandidates) {
        // Each axis holds at most 10^10 values, so the product of doubles is
        // finite; written as a whole number only while one can hold it.
        std::array<char, 32> size{};
        std::snprintf(size.data(), size.size(), "%.4g", gridSize(problem));
        return fail(error, "the grid holds " + std::string(size.data()) + " candidates, more than 10^10");
    }

    for (const auto& [option, text] : words.requirements)
        if (!parseRequirement(option, text, problem, error)) return false;
    // Has to come before the class limits, the design check and the strengths, all of which look
    // at problem.fy.
    if (words.fy && !readYieldStrength(*words.fy, problem.fy, error)) return false;
    for (std::string_view text : words.classes)
        if (!parseClassLimit(text, problem, error)) return false;
    if (!problem.classLimits.empty() && !problem.fy) return fail(error, "--class needs --fy");
    // Refused here because the member's data is stored inside the design check and would have no
    // place without one.
    if (words.member.member && !words.check.check) return fail(error, "--member goes with --check");
    // Under --check the strength options are its actions and gamma_M0, signed.
    if (words.check.check)
        for (const auto& [option, text] : words.strength)
            if (!readCheckOption(option, text, words.check, error)) return false;
    // Runs with or without --check, after the actions set aside by sortWords have joined the other
    // check options. Whether problem.check is filled decides how the member and strength options
    // are read next.
    if (!checkRequestOf(words.check, problem.fy, problem.check, error)) return false;
    if (problem.check) {
        if (!memberInputOf(words.member, problem.check->member, error)) return false;
    } else {
        // The result is thrown away: without a design check the call serves just to report member
        // options that are refused.
        std::optional<member::MemberInput> none;
        if (!memberInputOf(words.member, none, error)) return false;
        if (!parseStrength(words.strength, problem, error)) return false;
    }
    // Settles how many results are kept, which the name test for --store below needs.
    if (words.top && !parseCount("--top", *words.top, maxKeep, problem.keep, error)) return false;
    if (words.jobs) {
        const std::optional<unsigned> jobs = parseJobs(*words.jobs);
        if (!jobs)
            return fail(error,
                        "--jobs " + quoted(*words.jobs) + ": a whole number from 1 to " + std::to_string(maxJobs));
        command.jobs = *jobs;
    } else {
        command.jobs = defaultJobs();
    }
    if (words.store) {
        std::string cp437;
        if (words.store->empty()) return fail(error, "--store needs a name prefix");
        // Tests the name with the highest rank, as no other is longer: with --top 100 and the
        // prefix "Beam" that is "Beam 100". A name that cannot be stored is thus refused before
        // the search and not after it.
        const std::string last = std::string(*words.store) + " " + std::to_string(problem.keep);
        if (!profileNameToCp437(last, cp437, error)) return fail(error, "--store: " + error);
        command.storePrefix = std::string(*words.store);
    }
    return true;
}

namespace {

std::string secondsText(double seconds) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f s", seconds);
    return text.data();
}

// What is searched, before the search: each entered dimension's values, or
// for a longer axis its range and count, so that a list typed with a
// decimal comma, B=200,5, shows as the two values it is.
void writeGrid(const Problem& problem, std::ostream& err) {
    // Up to four values are written out; a longer axis is given by its ends, so B=100:300:50 shows
    // as "B 100 to 300 (5 values)".
    constexpr std::uint64_t shownWhole = 4;
    std::string line = "lomi-size: searching";
    for (std::size_t a = 0; a < problem.axes.size(); ++a) {
        const Axis& axis = problem.axes[a];
        line += a == 0 ? " " : "; ";
        line += screenLabel(axis.dimension());
        line += ' ';
        const std::uint64_t count = axis.size();
        if (count <= shownWhole) {
            for (std::uint64_t i = 0; i < count; ++i) {
                if (i > 0) line += ", ";
                appendNumber(line, axis[i]);
            }
            continue;
        }
        appendNumber(line, axis[0]);
        line += " to ";
        appendNumber(line, axis[count - 1]);
        line += " (" + std::to_string(count) + " values)";
    }
    err << line << '\n';
}

// Builds one line, such as "1200 candidates, 300 refused by the checks, 900 computed, 12 met the
// requirements; 0.02 s on 4 threads". Counts that depend on an option appear when it was given,
// even if zero; the later ones, from the skipped heavy candidates on, appear when they are not
// zero.
void writeSummary(const Problem& problem, const Outcome& outcome, double seconds, unsigned jobs, std::ostream& err) {
    std::string line = "lomi-size: " + std::to_string(outcome.candidates) +
                       (outcome.candidates == 1 ? " candidate, " : " candidates, ") + std::to_string(outcome.refused) +
                       " refused by the checks";
    if (problem.fy) line += ", " + std::to_string(outcome.notClassified) + " not classified";
    if (problem.asks(StrengthKind::V))
        line += ", " + std::to_string(outcome.shearBuckling) + " skipped (shear buckling to be checked)";
    line +=
        ", " + std::to_string(outcome.computed) + " computed, " + std::to_string(outcome.met) + " met the requirements";
    if (outcome.tooHeavy != 0)
        line += ", " + std::to_string(outcome.tooHeavy) + " skipped (no lighter than the " +
                std::to_string(problem.keep) + " kept)";
    if (outcome.outsideGrade != 0)
        line += ", " + std::to_string(outcome.outsideGrade) + " with a plate beyond the grade's thicknesses";
    if (outcome.tooWeak != 0) line += ", " + std::to_string(outcome.tooWeak) + " too weak by their A or Wpl alone";
    if (outcome.thinWelds != 0) line += ", " + std::to_string(outcome.thinWelds) + " with a weld throat under 3 mm";
    line += "; " + secondsText(seconds) + " on " + std::to_string(jobs) + (jobs == 1 ? " thread\n" : " threads\n");
    err << line;
}

// One line a requirement: the best value a computed candidate reached.
void writeBestReached(const Problem& problem, const Outcome& outcome, std::ostream& err) {
    // Called when no candidate met everything, to show which requirement is out of reach. Each is
    // reported on its own, so all of them may look attainable when it is their combination that
    // fails. The lists in `outcome` run parallel to those in `problem`, and NaN marks a
    // requirement for which no value was obtained.
    std::string text;
    for (std::size_t r = 0; r < problem.requirements.size(); ++r) {
        text += problem.requirements[r].text;
        if (std::isnan(outcome.bestReached[r])) {
            text += ": no candidate passed the checks\n";
            continue;
        }
        text += ": best ";
        appendNumber(text, outcome.bestReached[r]);
        text += '\n';
    }
    for (const ClassLimit& limit : problem.classLimits) {
        text += "class " + std::string(classify::caption(limit.action)) + " <= " + std::to_string(limit.most);
        const classify::Class best = outcome.bestClass[static_cast<std::size_t>(limit.action)];
        // Classes start at 1, so 0 stands for no class found.
        text += best == 0 ? std::string(": no candidate was classified\n") : ": best " + std::to_string(best) + "\n";
    }
    for (std::size_t r = 0; r < problem.strength.size(); ++r) {
        text += problem.strength[r].text;
        // There are two ways to have no value: nothing was classified, or candidates were set
        // aside because their shear buckling has to be checked. The count of the latter tells
        // which to report.
        if (std::isnan(outcome.bestStrength[r])) {
            text += outcome.shearBuckling == 0 ? ": no candidate was classified\n"
                                               : ": every candidate classified has shear buckling to be checked\n";
            continue;
        }
        text += ": best ";
        appendNumber(text, outcome.bestStrength[r]);
        text += '\n';
    }
    if (problem.check) {
        if (std::isnan(outcome.bestUtilisation)) {
            text += "design check: no candidate was checked\n";
        } else {
            text += "design check: best governing utilisation ";
            appendNumber(text, outcome.bestUtilisation);
            text += '\n';
        }
    }
    // With nothing asked, an empty result can only come from the checks or the classification, so
    // there is no best value to show.
    if (problem.requirements.empty() && problem.classLimits.empty() && problem.strength.empty() && !problem.check)
        text += "no candidate passed the checks" + std::string(problem.fy ? " and was classified\n" : "\n");
    err << text;
}

// The bar on a terminal: drawn once the search has taken half a second.
class ProgressBar {
public:
    explicit ProgressBar(std::ostream& err) : err_(err) {}
    // Wipes the bar by overwriting it with blanks and returns to the start of the line. runCommand
    // destroys the bar before it writes the summary, which would otherwise run into what is left
    // of it.
    ~ProgressBar() {
        if (drawn_) err_ << '\r' << std::string(lineWidth, ' ') << '\r' << std::flush;
    }
    void show(double done, double seconds) {
        // A quick search shows no bar at all, and the destructor then writes nothing, because
        // drawn_ is still false.
        if (seconds < 0.5) return;
        drawn_ = true;
        err_ << '\r' << progressText(done, seconds) << std::flush;
    }

private:
    // A progress text is 47 characters up to the percentage and 24 for the time left, 71 in all,
    // so this many blanks cover it. It has to grow with the widths in progressText.
    static constexpr int lineWidth = 72;  // the longest progressText
    std::ostream& err_;
    bool drawn_ = false;
};

// The longest a search may take when no candidate can be skipped: every one
// checked, computed and classified, at the rate size_bench measures for an
// exhaustive evaluation on one thread (2.3 million a second), rounded down.
constexpr double candidatesPerSecondAThread = 2e6;
// In seconds, and compared with the estimate, not the measured time. Above the first the size of
// the search is announced and progress lines are written where there is no bar; above the second
// the search needs --yes.
constexpr double announcedAfter = 3, longestUnasked = 3600;

// Threads beyond the number of cores do not shorten the estimate, and a core count of 0, which
// means unknown, is taken as 1. A grid of 10^10 candidates on one thread gives 5000 s, which needs
// --yes; with 8 threads on 8 cores it gives 625 s, which does not.
double worstSeconds(const Problem& problem, unsigned jobs) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return gridSize(problem) / (candidatesPerSecondAThread * std::min(jobs, cores));
}

std::string gridText(const Problem& problem) {
    return std::to_string(static_cast<unsigned long long>(gridSize(problem)));  // at most 10^10 here
}

std::string threadsText(unsigned jobs) { return std::to_string(jobs) + (jobs == 1 ? " thread" : " threads"); }

// Changes unit at 90 of the smaller one, so that rounding to whole numbers stays reasonable: 89 s
// is "89 s", 5000 s is "83 min" and 5400 s is "1.5 h".
std::string durationText(double seconds) {
    std::array<char, 32> text{};
    if (seconds < 90)
        std::snprintf(text.data(), text.size(), "%.0f s", seconds);
    else if (seconds < 5400)
        std::snprintf(text.data(), text.size(), "%.0f min", seconds / 60);
    else
        std::snprintf(text.data(), text.size(), "%.1f h", seconds / 3600);
    return text.data();
}

// Names the results by rank and hands them to the catalogue in one call, so that success or
// failure is reported for the whole set. The caller has made sure that there is a prefix, a drive
// folder and at least one result. The results are already printed when this fails; the exit status
// tells that they were not stored.
int store(const Command& command, const Outcome& outcome, const RunSettings& settings, std::ostream& err) {
    using lomi::catalogue::CatalogueFileFault;
    using lomi::catalogue::ReadStatus;
    std::vector<lomi::catalogue::StoredProfile> profiles;
    for (std::size_t r = 0; r < outcome.best.size(); ++r) {
        const ComputedProfile& found = outcome.best[r];
        lomi::catalogue::StoredProfile profile;
        profile.record = found.record;
        profile.record.type = found.type;
        profile.dimensions = found.dimensions;
        std::string cp437, error;
        // The longest name was checked before the search.
        (void)profileNameToCp437(*command.storePrefix + " " + std::to_string(r + 1), cp437, error);
        setRecordName(profile.record, cp437);
        profiles.push_back(profile);
    }
    // Says why the program has stopped when another process holds the catalogue. The message is
    // flushed at once, as it would be of no use after the wait. The callback refers to `err`,
    // which outlives the call.
    const platform::LockPatience patience{
        .limit = settings.lockWait, .waiting = [&err] {
            err << "lomi-size: another process is using the catalogue: waiting for it\n";
            err.flush();
        }};
    const lomi::catalogue::StoreOutcome stored =
        lomi::catalogue::storeProfiles(platform::DosDrive(settings.driveRoot), profiles, {}, patience);
    if (stored.result == lomi::catalogue::appendStored) {
        err << "lomi-size: stored \"" << *command.storePrefix << " 1\" to \"" << *command.storePrefix << ' '
            << profiles.size() << "\" in the catalogue\n";
        return exitOk;
    }
    if (stored.busy)
        err << "lomi-size: nothing stored: another process kept the catalogue for "
            << std::chrono::duration<double>(settings.lockWait).count()
            << " s (LOMI_LOCK_WAIT says how long to wait)\n";
    for (const CatalogueFileFault& file : stored.damaged)
        err << "lomi-size: nothing stored: " << lomi::catalogue::catalogueFilePath(file.fileNumber)
            << (file.read != ReadStatus::Ok ? " is missing or unreadable\n"
                                            : " is damaged; lomi-catalogue repair keeps its sound records\n");
    // The general explanation is given when neither a busy catalogue nor a damaged file has
    // already explained the failure, so that the messages do not contradict each other.
    if (stored.result == lomi::catalogue::appendCatalogueFailed && !stored.busy && stored.damaged.empty())
        err << "lomi-size: nothing stored: a catalogue file is not writable, or the catalogue would hold more "
               "than 65535 profiles (lomi-catalogue check tells which)\n";
    if (stored.result == lomi::catalogue::appendIndexesFailed)
        err << "lomi-size: the store failed and could not be taken back whole (lomi-catalogue check tells what the "
               "catalogue holds)\n";
    // As lomi-catalogue add says it: a search would rebuild them, but say so now.
    if (stored.indexesStale)
        err << "lomi-size: the index files no longer match the catalogue files: lomi-catalogue rebuild repairs "
               "them\n";
    return exitStoreFailed;
}

}  // namespace

// The time left is the time so far stretched over the share not done.
std::string timeLeftText(double done, double seconds) {
    // Nothing can be projected from no progress, and the division below would be by zero. With a
    // quarter done after 10 s, the estimate is 10 * 0.75 / 0.25 = 30 s.
    if (done <= 0) return {};
    const long secondsLeft = std::lround(std::ceil(seconds * (1 - std::min(done, 1.0)) / done));
    // From two minutes on, the time is given in minutes, rounded up: 120 s is 2 min and 121 s is 3
    // min.
    return secondsLeft >= 120 ? "about " + std::to_string((secondsLeft + 59) / 60) + " min left"
                              : "about " + std::to_string(secondsLeft) + " s left";
}

// A shorter estimate is padded to cover a longer one drawn before it.
std::string progressText(double done, double seconds) {
    constexpr int width = 40;
    constexpr std::size_t leftWidth = 24;
    // The widths below depend on this: a share above 1 would make the count of dots negative, and
    // a percentage of more than four characters would wrap the unsigned padding length.
    done = std::clamp(done, 0.0, 1.0);
    // Rounded down, like the percentage, so the bar is full and shows 100% just when the whole
    // grid is done.
    const int filled = static_cast<int>(done * width);
    std::string percent = std::to_string(static_cast<int>(done * 100)) + "%";
    percent.insert(0, 4 - percent.size(), ' ');
    std::string text = "[" + std::string(filled, '#') + std::string(width - filled, '.') + "] " + percent;
    std::string left = done > 0 ? "  " + timeLeftText(done, seconds) : "";
    // Taking the larger size pads a short text without ever cutting a long one.
    left.resize(std::max(left.size(), leftWidth), ' ');
    return text + left;
}

void ProgressLines::show(double done, double seconds) {
    constexpr double every = 5;
    if (seconds < next_) return;
    // The next line is due five seconds after this one, not at fixed multiples of five, so a late
    // call does not set off a burst of lines to catch up.
    next_ = seconds + every;
    err_ << "lomi-size: " << static_cast<int>(std::clamp(done, 0.0, 1.0) * 100) << "% of the grid searched after "
         << static_cast<long>(seconds) << " s\n"
         << std::flush;
}

namespace {

// Each check that can refuse the command comes before the search, so that a long run is not lost
// to something known at the start. The order at the end matters as well: print, make sure that the
// output was written, then store.
int runCommand(std::span<const std::string_view> arguments, const RunSettings& settings, std::ostream& out,
               std::ostream& err) {
    Command command;
    std::string error;
    if (!parseCommand(arguments, command, error)) return refuseCommandLine(program, err, error);
    if (command.help) return answerHelp(program, out);
    if (command.version) return answerVersion(program, out);
    // main leaves the drive folder empty when it could not be determined, along with the reason.
    // That is an error only for --store; a plain search needs no drive.
    if (command.storePrefix && settings.driveRoot.empty()) {
        err << "lomi-size: --store: " << settings.driveError << '\n';
        return exitBadInput;
    }
    const Problem& problem = command.problem;
    const double estimate = worstSeconds(problem, command.jobs);
    if (estimate > longestUnasked && !command.yes) {
        err << "lomi-size: the grid of " << gridText(problem) << " candidates could take up to "
            << durationText(estimate) << " on " << threadsText(command.jobs)
            << ": --yes searches it all the same, a coarser grid sooner\n";
        return exitBadInput;
    }
    if (estimate > announcedAfter)
        err << "lomi-size: " << gridText(problem) << " candidates on " << threadsText(command.jobs) << ": up to about "
            << durationText(estimate) << " (less when the heavy ones can be skipped)\n"
            << std::flush;
    writeGrid(problem, err);
    Settings search;
    search.jobs = command.jobs;
    // Declared outside the branches because the progress callbacks refer to them and are called
    // throughout the search.
    std::optional<ProgressBar> bar;
    std::optional<ProgressLines> lines;
    // On a terminal the bar is set up even for a small grid, as it stays hidden for the first half
    // second. Elsewhere, as in a log file, lines are written, and just for searches expected to
    // take some time.
    if (settings.progressBar) {
        bar.emplace(err);
        search.progress = [&bar](double done, double seconds) { bar->show(done, seconds); };
    } else if (estimate > announcedAfter) {
        lines.emplace(err);
        search.progress = [&lines](double done, double seconds) { lines->show(done, seconds); };
    }
    // A steady clock, so that a change of the system time during the search does not distort the
    // duration.
    const auto start = std::chrono::steady_clock::now();
    // The function needs its namespace here because the local settings variable has the same name
    // and hides it.
    const Outcome outcome = size::search(problem, search);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bar.reset();  // the line is cleared for the summary

    writeSummary(problem, outcome, seconds, command.jobs, err);
    // Nothing goes to `out` in this case, not even the header of a CSV table; the status and the
    // messages on `err` tell the caller.
    if (outcome.best.empty()) {
        writeBestReached(problem, outcome, err);
        return exitNothingMet;
    }
    // The lines as lomi-section prints them, with its "check" under --check.
    Strength strength(problem.fy);
    // The resistances are printed when a strength was asked for, with the same partial factor as
    // the search used, so that the printed values agree with the requirements they met.
    if (!problem.strength.empty()) strength.resistanceGammaM0 = problem.gammaM0;
    strength.check = problem.check;
    strength.memberConstants = problem.check && problem.check->member;
    std::string text, json;
    if (command.csv) appendCsvHeader(text, "rank", strength);
    for (std::size_t r = 0; r < outcome.best.size(); ++r) {
        const std::string rank = std::to_string(r + 1);
        // Classified once already, so neither the row nor the JSON can fail.
        if (command.csv) {
            (void)appendProfileCsvFor(outcome.best[r], text, error, strength, rank);
            continue;
        }
        // appendProfileJson adds to the text it is given, so the previous result has to be removed
        // first.
        json.clear();
        (void)appendProfileJson(outcome.best[r], json, error, strength);
        text += "{\"rank\":" + rank + ",";
        // Puts the rank in front of the profile's own members by leaving out the opening brace of
        // its JSON: {"H":200} becomes {"rank":1,"H":200}.
        text.append(json, 1);
        text += '\n';
    }
    out << text;
    // Results that could not be shown are not stored either.
    if (!outputWritten(program, out, err)) return exitOutputNotWritten;
    return command.storePrefix ? store(command, outcome, settings, err) : exitOk;
}

}  // namespace

// Every outcome of runCommand, help and refusals included, passes through finishOutput, which is
// also given the status that stands for output that could not be written.
int run(std::span<const std::string_view> arguments, const RunSettings& settings, std::ostream& out,
        std::ostream& err) {
    return finishOutput(program, runCommand(arguments, settings, out, err), out, err, exitOutputNotWritten);
}

}  // namespace lomi::cli::size
