#include "cli/common/program_opening.h"

#include <ostream>

#include "cli/common/exit_status.h"

namespace lomi::cli {

int answerHelp(const ProgramTexts& program, std::ostream& out) {
    out << program.usage << program.help;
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

}  // namespace lomi::cli
