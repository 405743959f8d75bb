// lomi-section: one profile from words such as
// "4 B=150 F=15 C=180 S=10 H=100 T=10 sl=7" to one line of JSON (or a CSV
// row), a batch of them a line each, and the profile's listing, DXF drawing
// and SVG picture. What it shares with lomi-size and lomi-catalogue (the
// reading of a profile, its JSON and CSV, the exit statuses) lies in
// cli/common/.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/check_options.h"
#include "cli/common/exit_status.h"
#include "cli/common/member_options.h"
#include "cli/common/profile_json.h"
#include "cli/common/profile_words.h"
#include "graphics/platform/pc.h"

namespace lomi::cli::section {

// What a computed profile is printed as: a JSON object a line, or a row of
// a CSV table (cli/common/profile_csv.h).
enum class OutputFormat { Json, Csv };

// Computes the profile the words describe and appends its JSON object (no
// newline) to `json`, classified for the yield strength fy when one is
// given. On failure returns exitBadInput with the reason in `error` and
// leaves `json` as it was.
[[nodiscard]] int calculate(std::span<const std::string_view> words, std::string& json, std::string& error,
                            Strength strength = {});

// The same for one line of blank-separated words: its JSON object (no
// newline), or its CSV row.
[[nodiscard]] int calculateLine(std::string_view line, std::string& json, std::string& error, Strength strength = {},
                                OutputFormat format = OutputFormat::Json);

// One profile a line from `in`, one JSON object a line (or, as CSV, the
// header and one row a line) to `out`; a bad line is reported on `err` with
// its line number, gives no output and the run goes on. Blank lines are
// skipped. Returns exitBadInput if any line failed. The lines are computed
// on `jobs` threads; the output and the errors come in input order and are
// the same for any number of jobs.
// `beforeComputing`, when given, is called by the thread that computes each
// chunk of lines (with the number of its first line) before it computes it:
// the tests hold chunks back with it to show that the output waits for them.
using ChunkHook = std::function<void(long firstLine)>;
[[nodiscard]] int runBatch(std::istream& in, std::ostream& out, std::ostream& err, Strength strength = {},
                           unsigned jobs = 1, OutputFormat format = OutputFormat::Json,
                           const ChunkHook& beforeComputing = {});

// The command line sorted into options and the words of one profile. An
// option is added here, in the option table of parseOptions and, when it
// excludes others, in checkCombinations (section_cli.cpp); the options of the
// check and of the member, which lomi-size reads too, in cli/common
// (check_options.h, member_options.h).
struct Options {
    bool valid = true;  // false: an unknown option or a bad value, said in the error
    bool help = false;
    bool version = false;
    bool batch = false;
    bool csv = false;  // --csv, of a batch or a plain run
    std::vector<std::string_view> profileWords;
    std::optional<std::string_view> drawingFile;  // --dxf FILE
    std::optional<std::string_view> svgFile;      // --svg FILE
    std::optional<std::string_view> listingFile;  // --listing FILE
    std::optional<std::string_view> reportFile;   // --report FILE, of --check
    std::optional<std::string_view> unit;         // --unit UNIT, of the listing
    std::optional<std::string_view> profileName;  // --name NAME, of the drawing or the listing
    std::optional<float> yieldStrength;           // --fy FY
    std::optional<unsigned> jobs;                 // --jobs N, of the batch
    bool resistance = false;                      // --resistance
    bool memberConstants = false;                 // --member-constants
    // The design check and what it reads (also --gamma-m0, of --resistance).
    DesignCheckOptions designCheck;
    MemberOptions member;  // --member and its options, of --check
    // The whole command line (without the program name), which the report
    // prints.
    std::span<const std::string_view> arguments;
};

// The member constants, classes and resistances the options ask for.
Strength strengthOf(const Options& options);

// Prints the profile's JSON like a plain run and writes its DXF drawing to
// the --dxf file, its section as SVG to the --svg file and the calculation
// report of --check to the --report file (drawing.cpp). A
// file that cannot be opened or written ends with status 3 and the reason on
// standard error, the file as it was; a file in the data folder of the drive
// with status 2, nothing written.
int runDrawing(const Options& options, std::ostream& out, std::ostream& err);

// The calculation report of the --check of the options for the computed
// profile (report_file.cpp): its HTML page in the language of the drive's
// message file, dated by the PC's clock. exitBadInput (with the reason on
// `err`) when the profile cannot be checked, exitNotWritten when the drive's
// message file is older than the report's texts.
int composeReport(platform::Pc& pc, const ComputedProfile& profile, const Options& options, std::string& html,
                  std::ostream& err);

// Writes the text to the host file whole or not at all (svg_file.cpp): an
// old file is replaced only once the new one is complete. A file that cannot
// be opened or written gives status 3 with the reason, naming the file as
// the `what` ("picture", "report"), on `err`, the file as it was.
int writeWholeFile(std::string_view text, std::string_view fileName, std::string_view what, std::ostream& err);

// Writes the section of the computed profile as SVG to the host file
// (svg_file.cpp), under the name as typed (UTF-8). A file that cannot be
// written gives status 3 with the reason on `err`, the file as it was.
int writeSvgFile(const ComputedProfile& profile, std::string_view name, std::string_view fileName, std::ostream& err);

// The whole command line (without the program name).
[[nodiscard]] int run(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace lomi::cli::section
