// The exit statuses of the command-line programs, in one place so that a
// status means the same in every program that has it. Each program's --help
// and man page list the statuses it can end with.
#pragma once

#include <array>
#include <string_view>

namespace lomi::cli {

// Every program.
inline constexpr int exitOk = 0;
inline constexpr int exitBadInput = 2;  // a refused command line, profile or line; nothing written or stored

// lomi-section.
inline constexpr int exitListingNotWritten = 1;  // the --listing file could not be written
inline constexpr int exitNotWritten = 3;         // a --dxf or --svg file could not be written
inline constexpr int exitCheckFails = 4;         // computed and printed, and a check of --check fails

// lomi-catalogue.
inline constexpr int exitFailed = 1;  // a file is missing, damaged or not writable; check found faults

// lomi-size.
inline constexpr int exitNothingMet = 1;        // no candidate met the requirements; nothing printed or stored
inline constexpr int exitStoreFailed = 3;       // the results were printed, but the catalogue did not take them
inline constexpr int exitOutputNotWritten = 4;  // standard output could not be written; nothing stored

// One table of the exit statuses of every lomi command, which each
// program's --help prints whole (program_opening.h), as the man pages and
// the guide show it.
struct ExitStatusRow {
    std::string_view program;
    int status = 0;
    std::string_view meaning;
};

inline constexpr std::array<ExitStatusRow, 18> exitStatusTable{{
    {"lomi-section", exitOk, "computed: the profile, every line of a batch, with --check every check passing"},
    {"lomi-section", exitListingNotWritten, "the listing file could not be written (an old file is as it was)"},
    {"lomi-section", exitBadInput,
     "a bad option, profile or line, a failed dimension check, a profile not classified, or an output file in varno/ "
     "(a batch: wins over 4)"},
    {"lomi-section", exitNotWritten,
     "the DXF, SVG or report file, or standard output, could not be written, an old file as it was (wins over 4)"},
    {"lomi-section", exitCheckFails, "computed and printed, and a check of --check fails (any line of a batch)"},
    {"lomi-size", exitOk, "the results were printed (and stored)"},
    {"lomi-size", exitNothingMet, "no candidate met the requirements; nothing printed or stored"},
    {"lomi-size", exitBadInput, "bad arguments; nothing searched or stored"},
    {"lomi-size", exitStoreFailed,
     "the results were printed, but the catalogue did not take them (standard error says why)"},
    {"lomi-size", exitOutputNotWritten, "standard output could not be written; nothing stored"},
    {"lomi-catalogue", exitOk, "done (check: no fault found)"},
    {"lomi-catalogue", exitFailed,
     "a catalogue or index file is missing, damaged or not writable, the catalogue would hold too many profiles, "
     "another process kept it past LOMI_LOCK_WAIT, or standard output could not be written (check: faults found)"},
    {"lomi-catalogue", exitBadInput, "bad arguments or lines, or LOMI_DRIVE is no folder; nothing stored"},
    {"lomi", 0, "normal end (also after a start-up message of the text screen)"},
    {"lomi", 1, "no graphics mode, or the message file or the raster fonts missing or unreadable"},
    {"lomi", 2, "a bad setting or argument"},
    {"lomi", 3, "the DXF file could not be written"},
    {"lomi", 4, "a headless run's key script ran out"},
}};

}  // namespace lomi::cli
