// Computed profiles as a CSV table for spreadsheets (RFC 4180: CRLF line
// ends, fields holding a comma, a quote, CR or LF in quotes, quotes
// doubled). One header names the columns of the whole table: a leading
// column when the program has one ("name", "rank"), "type", the dimension
// labels B F C S H T L W X Z and the throat a, the 27 properties in their
// JSON order, the section constants of the member checks (Iw It_thin zj_u
// zj_v u0 v0 i0_squared z_top z_bottom) when asked, then N Mu Mv, the section
// class of each action, when the profiles are classified; with the
// resistances NcRd McRd_u McRd_v VplRd McRd_u- McRd_v- (N and N mm); with a
// design check the utilisation of each kind of check, the governing check and
// whether the section passes (cli/common/check_json.h). A cell of a dimension the profile's family does
// not have is empty; numbers are written as in the JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/common/profile_json.h"
#include "cli/common/profile_words.h"

namespace lomi::cli {

// Appends the header line (with its CRLF); no leading column when `leading`
// is empty.
void appendCsvHeader(std::string& csv, std::string_view leading, bool classified, bool memberConstants = false);

// Appends the row of a computed profile (with its CRLF), classified for fy
// when one is given; `leading` is the cell of the leading column, given
// exactly when the header has one. A profile the rules refuse gives
// exitBadInput with the reason in `error`, as the JSON does, and appends
// nothing.
[[nodiscard]] int appendProfileCsv(const ComputedProfile& profile, std::string& csv, std::string& error,
                                   std::optional<float> fy = std::nullopt,
                                   std::optional<std::string_view> leading = std::nullopt,
                                   bool memberConstants = false);

// The same with the columns of everything `strength` asks for: the classes
// (fy), the resistances (with them) and the check. A failed check appends the
// row and gives exitCheckFails.
void appendCsvHeader(std::string& csv, std::string_view leading, const Strength& strength);
[[nodiscard]] int appendProfileCsvFor(const ComputedProfile& profile, std::string& csv, std::string& error,
                                      const Strength& strength, std::optional<std::string_view> leading = std::nullopt);

// One field, in quotes when it holds a comma, a quote, CR or LF.
void appendCsvField(std::string& csv, std::string_view text);

}  // namespace lomi::cli
