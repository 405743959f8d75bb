// lomi-section's calculation report: the HTML page of the output writer for
// the check of --check, in the language of the drive's message file, with
// the PC's date (LOMI_CLOCK) and the command line that made it.
#include <array>
#include <cstdio>
#include <optional>
#include <ostream>

#include "cli/common/check_json.h"
#include "cli/common/exit_status.h"
#include "cli/section/section_cli.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/drive_setup.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "output/calculation_report.h"
#include "section/member_constants.h"

namespace lomi::cli::section {

namespace {

// A word as a shell reads it back: as it is when it holds only characters
// no shell treats specially, otherwise in single quotes.
void appendShellWord(std::string& line, std::string_view word) {
    constexpr std::string_view plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=.,:/@%";
    if (!word.empty() && word.find_first_not_of(plain) == std::string_view::npos) {
        line += word;
        return;
    }
    line += '\'';
    for (const char c : word) line += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    line += '\'';
}

std::string commandLineOf(std::span<const std::string_view> arguments) {
    std::string line = "lomi-section";
    for (const std::string_view argument : arguments) {
        line += ' ';
        appendShellWord(line, argument);
    }
    return line;
}

// "2027-01-04 09:30".
std::string dateOf(const platform::DateTime& now) {
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d", now.date.year, now.date.month, now.date.day,
                  now.time.hours, now.time.minutes);
    return text.data();
}

}  // namespace

int composeReport(platform::Pc& pc, const ComputedProfile& profile, const Options& options, std::string& html,
                  std::ostream& err) {
    const Strength strength = strengthOf(options);
    classify::DesignCheck check;
    std::string error;
    member::MemberCheck member;
    if (!strength.check || checkProfile(profile, *strength.check, check, error, &member) != exitOk) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    // A drive made before the report's texts existed keeps its old message
    // file: say what to do rather than stop on it as on a damaged file.
    if (const std::optional<int> reach = services::messageFileReach(); reach && *reach < output::reportText::last) {
        err << "lomi-section: the message file " << pc.drive().hostPath("\\varno\\varno.msg").string()
            << " is older than the report, whose texts end at message " << output::reportText::last
            << "; nothing written\nlomi-section: "
            << platform::driveAdvice(platform::driveFacts(pc.drive().root()), "varno.msg", false) << '\n';
        return exitNotWritten;
    }
    const lomi::section::MemberConstants constants = lomi::section::memberConstants(profile.dimensions, profile.record);
    const std::string commandLine = commandLineOf(options.arguments);
    const std::string date = dateOf(pc.dateTime());
    html = output::calculationReport({
        .type = profile.type,
        .dimensions = profile.dimensions,
        .record = profile.record,
        .check = check,
        .memberConstants = constants,
        .member = strength.check->member ? &member : nullptr,
        .name = options.profileName.value_or(""),
        .forceUnit =
            strength.check->forceUnit == ForceUnit::kN ? output::ForceUnit::Kilonewton : output::ForceUnit::Newton,
        .typed = {.gammaM0 = options.designCheck.gammaM0.has_value(),
                  .gammaM1 = options.designCheck.gammaM1.has_value(),
                  .gammaM2 = options.designCheck.gammaM2.has_value()},
        .version = "lomi-section " LOMI_VERSION,
        .commandLine = commandLine,
        .date = date,
        // The report speaks the language of the drive's message file.
        .message = services::readMessage,
    });
    return exitOk;
}

}  // namespace lomi::cli::section
