// The exit statuses of the command-line programs, in one place so that a
// status means the same in every program that has it. Each program's --help
// and man page list the statuses it can end with.
#pragma once

namespace lomi::cli {

// Every program.
inline constexpr int exitOk = 0;
inline constexpr int exitBadInput = 2;  // a refused command line, profile or line; nothing written or stored

// lomi-section.
inline constexpr int exitListingNotWritten = 1;  // the --listing file could not be written
inline constexpr int exitNotWritten = 3;         // a --dxf or --svg file could not be written

// lomi-catalogue.
inline constexpr int exitFailed = 1;  // a file is missing, damaged or not writable; check found faults

// lomi-size.
inline constexpr int exitNothingMet = 1;        // no candidate met the requirements; nothing printed or stored
inline constexpr int exitStoreFailed = 3;       // the results were printed, but the catalogue did not take them
inline constexpr int exitOutputNotWritten = 4;  // standard output could not be written; nothing stored

}  // namespace lomi::cli
