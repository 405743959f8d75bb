// The calculation report of a cross-section design check: one self-contained
// HTML document an engineer prints to PDF and hands to a checker. It shows,
// in the order a checker reads them, the profile, its picture and
// dimensions, the steel and its factors with where each comes from, the
// actions and their signs, the section properties the check uses, the class
// of every part for every action, the effective sections, every check row
// with its clause, formula, numbers and utilisation (the governing one in
// bold), the verdict, what was not checked, and the program, command line
// and date that made it.
//
// A writer, not a calculation: every number comes from the check record and
// the profile's record, and is only rounded for print (four significant
// digits; utilisations to three decimals rounded up, so that a failing check
// never reads 1.000). Every word comes from the message file, so the report
// speaks the drive's language; every outside text (names, the command line,
// messages) is escaped. No script, and no font or image from the network:
// the styles and the pictures are inline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "classify/design_check.h"
#include "member/member_check.h"
#include "section/member_constants.h"
#include "section/profile.h"

namespace lomi::output {

// How forces and moments are printed: N and N mm, or kN and kN m. Lengths
// stay in millimetres and stresses in N/mm^2 either way.
enum class ForceUnit : std::uint8_t { Newton, Kilonewton };

// The factors typed on the command line rather than taken at their
// recommended values.
struct TypedFactors {
    bool gammaM0 = false, gammaM1 = false, gammaM2 = false;
};

// Message n of the message file, in code page 437 as the file holds it
// (tests give their own texts).
using ReportMessages = std::string (*)(int n);

struct ReportInput {
    section::ProfileType type = 0;
    const section::DimensionSet& dimensions;  // millimetres, the weld as its throat
    const section::ProfileRecord& record;
    const classify::DesignCheck& check;
    const section::MemberConstants& memberConstants;
    // The member's record when the member checks ran (their rows are among
    // the check's): its length, buckling lengths, moment diagram and loads.
    const member::MemberCheck* member = nullptr;
    std::string_view name;  // UTF-8 as typed, empty for none
    ForceUnit forceUnit = ForceUnit::Newton;
    TypedFactors typed;
    std::string_view version;      // the program and its version: "lomi-section 1.4.0"
    std::string_view commandLine;  // UTF-8, the whole command that made the report
    std::string_view date;         // as it is to be printed
    ReportMessages message;
};

// The whole HTML document, UTF-8.
std::string calculationReport(const ReportInput& input);

// The numbers as the report prints them, with the decimal separator given.
// A value rounded to four significant digits; large and small magnitudes as
// a mantissa times a power of ten (HTML markup); below 1e-12, the rounding
// of a computed zero, 0; a dash for a value that is not finite.
std::string fourSignificantDigits(double value, char decimalSeparator = '.');
// A utilisation to three decimals, rounded up; above 1 it never reads 1.000.
std::string utilisationText(double utilisation, char decimalSeparator = '.');

// The messages of the report, in the message file's numbering.
namespace reportText {
inline constexpr int first = 600;
inline constexpr int last = 816;
}  // namespace reportText

}  // namespace lomi::output
