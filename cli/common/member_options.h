// The member's options, read alike by lomi-section and lomi-size: --member
// with --length L (mm), the buckling length factors --k-u, --k-v, --k-t,
// the end fixities --k-lt and --k-w of the Mcr analysis (1 free, 0.5
// fixed), --moment-shape uniform | linear PSI | udl | point and
// --load-at top | shear-centre | bottom.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "member/member_check.h"

namespace lomi::cli {

struct MemberOptions {
    bool member = false;  // --member
    std::optional<double> length, kU, kV, kT;
    std::optional<member::EndFixity> lateralBending, warping;
    std::optional<member::SpanLoading> loading;
    std::optional<member::LoadPosition> loadAt;
};

// An option of the member that takes a value (not --member itself).
bool isMemberOption(std::string_view name);

// Reads the member option `name` with its value. `following` are the
// arguments after the value: "--moment-shape linear PSI" takes PSI from
// there and counts it in `consumed`. False with the reason in `error`.
[[nodiscard]] bool readMemberOption(std::string_view name, std::string_view value,
                                    std::span<const std::string_view> following, std::size_t& consumed,
                                    MemberOptions& options, std::string& error);

// The member the options describe, once the command line is read: nothing
// without --member; false with the reason when an option lacks --member, or
// --member its length.
[[nodiscard]] bool memberInputOf(const MemberOptions& options, std::optional<member::MemberInput>& input,
                                 std::string& error);

// The options' lines of --help, and the stated choices' summary.
extern const std::string_view memberOptionsHelp;

}  // namespace lomi::cli
