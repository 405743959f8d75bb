// "--jobs N" of lomi-section's batch and lomi-size's search: the number of
// threads.
#pragma once

#include <optional>
#include <string_view>

namespace lomi::cli {

inline constexpr unsigned maxJobs = 1024;

// The number of jobs when none is given: one a core.
unsigned defaultJobs();

// A whole number from 1 to maxJobs.
std::optional<unsigned> parseJobs(std::string_view text);

}  // namespace lomi::cli
