/*
 * Answers the help and version requests, refuses bad command lines and settles the exit status at
 * the end of a run, with each program's own texts passed in. Answers go to the output stream and
 * faults to the error stream; the functions return a status and leave exiting to the caller.
 */
#include "cli/common/program_opening.h"

#include <ostream>

#include "cli/common/exit_status.h"

namespace lomi::cli {

int answerHelp(const ProgramTexts& program, std::ostream& out) {
    out << program.usage << program.help;
    if (!program.memberHelp.empty()) out << "\nMember checks:\n" << program.memberHelp << '\n';
    out << "Exit status, the same table for every lomi command:\n";
    // A program's name is printed only when it differs from the row before, so the rows of one
    // program must stand together in the table.
    std::string_view shown;
    for (const ExitStatusRow& row : exitStatusTable) {
        if (row.program != shown) out << "  " << row.program << '\n';
        shown = row.program;
        out << "    " << row.status << "  " << row.meaning << '\n';
    }
    out << "\nSee " << program.name << "(1).\n";
    return exitOk;
}

int answerVersion(const ProgramTexts& program, std::ostream& out) {
    out << program.name << " " LOMI_VERSION "\n";
    return exitOk;
}

int refuseCommandLine(const ProgramTexts& program, std::ostream& err, std::string_view reason) {
    // One fault is one line: the whole usage would bury it.
    if (reason.empty())
        err << program.usage;
    else
        err << program.name << ": " << reason << '\n';
    writeTryHelp(err, program.name);
    return exitBadInput;
}

void writeTryHelp(std::ostream& err, std::string_view program) {
    err << "Try '" << program << " --help' for more information.\n";
}

bool outputWritten(const ProgramTexts& program, std::ostream& out, std::ostream& err) {
    // The flush also reports a write that failed earlier, because the stream keeps its error
    // state.
    if (out.flush()) return true;
    err << program.name
        << ": standard output cannot be written (a full disk or a closed pipe): what it shows is not "
           "whole\n";
    return false;
}

// A run that already failed keeps its own status. For lomi-section a failed check does not count
// as such a failure, so `failedStatus` replaces it.
int finishOutput(const ProgramTexts& program, int status, std::ostream& out, std::ostream& err, int failedStatus) {
    if (outputWritten(program, out, err)) return status;
    // Output that could not be written wins over a check that fails.
    return status == exitOk || (program.name == "lomi-section" && status == exitCheckFails) ? failedStatus : status;
}

}  // namespace lomi::cli
