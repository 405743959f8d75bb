// The command-line calculator: one profile from words such as
// "4 B=150 F=15 C=180 S=10 H=100 T=10 sl=7" to one line of JSON.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "section/profile.h"

namespace lomi::section::calculator {

inline constexpr int exitOk = 0;
inline constexpr int exitBadInput = 2;
inline constexpr int exitNotWritten = 3;  // a drawing or picture file that could not be written

// What a profile's JSON object carries beyond its properties: the classes
// for the yield strength fy (--fy) and, with them, the design resistances for
// the partial factor gamma_M0 (--resistance [--gamma-m0 G]).
struct Strength {
    std::optional<float> fy;
    std::optional<double> resistanceGammaM0;

    Strength() = default;
    Strength(std::optional<float> yield) : fy(yield) {}
    Strength(float yield) : fy(yield) {}
};

// Computes the profile the words describe and appends its JSON object (no
// newline) to `json`, classified for the yield strength fy when one is
// given. On failure returns exitBadInput with the reason in `error` and
// leaves `json` as it was.
[[nodiscard]] int calculate(std::span<const std::string_view> words, std::string& json, std::string& error,
                            Strength strength = {});

// The profile the words describe, parsed, checked and computed.
struct ComputedProfile {
    ProfileType type = 0;
    DimensionSet dimensions;  // millimetres, the weld as its throat
    ProfileRecord record;
};
int computeWords(std::span<const std::string_view> words, ComputedProfile& profile, std::string& error);

// Appends the JSON object of a computed profile (no newline), classified for
// fy when one is given. On failure returns exitBadInput with the reason in
// `error` and leaves `json` as it was.
[[nodiscard]] int appendProfileJson(const ComputedProfile& profile, std::string& json, std::string& error,
                                    Strength strength = {});

// The pieces of the calculation that lomi-size shares, so that both
// programs parse, check and compute a profile through the same code.

// "1" to "9" as a profile type.
std::optional<ProfileType> parseProfileType(std::string_view text);

// The labels the type takes, for messages: "B F H T and optionally sl= or a=".
std::string expectedLabels(ProfileType type);

// The entered dimension of the type under the label ("B", ...), if any.
std::optional<Dimension> enteredDimensionOf(ProfileType type, std::string_view label);

// One step of the editor's checks: `value` of `dimension` against the values
// entered before it in `working` (which starts as makeDimensionSet of the
// family); on success the value is written to `working`. On failure the
// reason goes to `error` unless it is null.
[[nodiscard]] bool checkEnteredValue(ProfileType type, Dimension dimension, double value, DimensionSet& working,
                                     std::string* error);

// After every entered value passed: the derived dimensions, the geometry
// condition, the typed weld (leg or throat) and the weld throat, the default
// one when none is typed.
[[nodiscard]] bool completeChecked(ProfileType type, std::optional<double> leg, std::optional<double> throat,
                                   DimensionSet& working, std::string* error);

// The profile computed from checked dimensions; false with the reason in
// `error` (unless null) when the computation refuses it.
[[nodiscard]] bool computeChecked(ProfileType type, const DimensionSet& dimensions, ProfileRecord& record,
                                  std::string* error);

// A number as typed on the command line: finite, a decimal comma read as
// the point, as in the editors' number fields.
std::optional<double> parseNumber(std::string_view text);

// The calculator's number format: the shortest text that reads back as the
// same value, null for what is not finite (JSON has no infinities).
template <typename Number>
void appendNumber(std::string& out, Number value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// The members "dimensions":{...},"properties":{...} of a profile's JSON object,
// in the calculator's number format: the shortest text that reads back as the
// same value, null for what is not finite.
void appendProfileMembers(std::string& json, const DimensionSet& dimensions, const ProfileRecord& record);

// What a computed profile is printed as: a JSON object a line, or a row of
// a CSV table (profile_csv.h).
enum class OutputFormat { Json, Csv };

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
[[nodiscard]] int runBatch(std::istream& in, std::ostream& out, std::ostream& err, Strength strength = {},
                           unsigned jobs = 1, OutputFormat format = OutputFormat::Json);

// The number of jobs when none is given: one a core.
inline constexpr unsigned maxJobs = 1024;
unsigned defaultJobs();

// "--jobs N": a whole number from 1 to maxJobs.
std::optional<unsigned> parseJobs(std::string_view text);

// A profile name typed in UTF-8 as the program stores and writes it: code
// page 437, at most nameLength characters. On failure returns false with
// the reason in `error`.
[[nodiscard]] bool profileNameToCp437(std::string_view utf8, std::string& cp437, std::string& error);

// The command line sorted into options and the words of one profile.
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
    std::optional<std::string_view> unit;         // --unit UNIT, of the listing
    std::optional<std::string_view> profileName;  // --name NAME, of the drawing or the listing
    std::optional<float> yieldStrength;           // --fy FY
    std::optional<unsigned> jobs;                 // --jobs N, of the batch
    bool resistance = false;                      // --resistance
    std::optional<double> gammaM0;                // --gamma-m0 G
};

// The classes and resistances the options ask for.
Strength strengthOf(const Options& options);

// Prints the profile's JSON like a plain run and writes its DXF drawing to
// the --dxf file and its section as SVG to the --svg file (drawing.cpp). A
// file that cannot be opened or written ends with status 3 and the reason on
// standard error, the file as it was; a file in the data folder of the drive
// with status 2, nothing written.
int runDrawing(const Options& options, std::ostream& out, std::ostream& err);

// Writes the section of the computed profile as SVG to the host file
// (svg_file.cpp), under the name as typed (UTF-8). A file that cannot be
// written gives status 3 with the reason on `err`, the file as it was.
int writeSvgFile(const ComputedProfile& profile, std::string_view name, std::string_view fileName, std::ostream& err);

// The whole command line (without the program name).
[[nodiscard]] int run(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace lomi::section::calculator
