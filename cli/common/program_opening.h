// How every command-line program here opens, the way the GNU tools do:
// --help (-h) and --version (-V) answered on standard output with status 0,
// and a refused command line ended with the fault (or the usage, when nothing
// was given) and a pointer to --help on standard error, status 2.
#pragma once

#include <iosfwd>
#include <string_view>

namespace lomi::cli {

inline bool asksHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }
inline bool asksVersion(std::string_view argument) { return argument == "--version" || argument == "-V"; }

// A program's own texts, from which its opening is answered.
struct ProgramTexts {
    std::string_view name;             // "lomi-size"
    std::string_view usage;            // printed on a refused command line, and at the top of --help
    std::string_view help;             // the rest of --help: what it does, an option a line, environment
    std::string_view memberHelp = {};  // the member checks' options, alike in the programs that take them
};

// --help: the usage, the help, the table of exit statuses of every command
// (exit_status.h) and the program's man page on `out`; exitOk.
int answerHelp(const ProgramTexts& program, std::ostream& out);

// --version: "lomi-size 0.1" on `out`; exitOk.
int answerVersion(const ProgramTexts& program, std::ostream& out);

// A refused command line: "lomi-size: REASON" when there is a reason, else
// the usage, then the pointer to --help on `err`; exitBadInput.
int refuseCommandLine(const ProgramTexts& program, std::ostream& err, std::string_view reason = {});

// "Try 'lomi-size --help' for more information."
void writeTryHelp(std::ostream& err, std::string_view program);

// Whether everything written to `out` so far reached it (flushed first): a
// full disk or a closed pipe shows only there. When not, says so on `err`.
[[nodiscard]] bool outputWritten(const ProgramTexts& program, std::ostream& out, std::ostream& err);

// The end of a run: `status`, or `failedStatus` when standard output could
// not be written and the run had not failed already.
[[nodiscard]] int finishOutput(const ProgramTexts& program, int status, std::ostream& out, std::ostream& err,
                               int failedStatus);

}  // namespace lomi::cli
