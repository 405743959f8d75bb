// The program's --help and --version, answered without starting the PC.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// What one run left behind; status is -1 when the command did not exit normally.
struct Outcome {
    int status;
    std::string out, err;
};

// The built program with one argument, in the window setting but with no
// display: a run that tried to open its window would fail.
Outcome runProgram(const std::string& argument) {
    const lomi::test_support::TestDirectory scratch;
    const auto out = scratch.path() / "out.txt";
    const auto err = scratch.path() / "err.txt";
    // The argument goes into the shell command unquoted, so "--help --version" reaches the program
    // as two arguments. Both display variables are removed and the drive does not exist, so an
    // answer cannot have relied on either.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY LOMI_VIDEO=window LOMI_DRIVE=/nonexistent-drive " +
                                std::string(LOMI_PROGRAM) + " " + argument + " > " + out.string() + " 2> " +
                                err.string();
    // std::system yields a wait status, not the exit status itself; the macros below take it
    // apart. The output comes back through the two files.
    const int raw = std::system(command.c_str());
    const auto slurp = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

TEST(ProgramCommandLine, HelpAndVersionAnswerOnStandardOutputWithoutAWindow) {
    struct Case {
        const char* argument;
        const char* expected;
    };
    // Each expected text may appear anywhere in the output. "-h" looks for a heading near the end
    // of the help, "--help" for its first line.
    for (const Case& c : {Case{"--help", "Usage: lomi [OPTION]"}, Case{"-h", "Exit status:"},
                          Case{"--version", "lomi " LOMI_VERSION "\n"}, Case{"-V", "lomi "}}) {
        const Outcome run = runProgram(c.argument);
        EXPECT_EQ(run.status, 0) << c.argument << ": " << run.err;
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.argument << ": " << run.out;
        EXPECT_EQ(run.err, "") << c.argument;
    }
}

TEST(ProgramCommandLine, AnUnknownArgumentSaysTryHelpWithStatusTwo) {
    // An unknown option, a bare word, and two options that are valid only one at a time.
    for (const char* argument : {"--frobnicate", "extra", "--help --version"}) {
        const Outcome run = runProgram(argument);
        EXPECT_EQ(run.status, 2) << argument;
        EXPECT_EQ(run.out, "") << argument;
        EXPECT_NE(run.err.find("Try 'lomi --help'"), std::string::npos) << argument << ": " << run.err;
    }
}

}  // namespace
