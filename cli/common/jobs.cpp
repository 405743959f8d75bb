/*
 * Settles a thread count between 1 and maxJobs, from the machine or from typed text.
 */
#include "cli/common/jobs.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace lomi::cli {

// hardware_concurrency gives 0 when the core count is unknown, which the clamp turns into 1.
unsigned defaultJobs() { return std::clamp(std::thread::hardware_concurrency(), 1u, maxJobs); }

std::optional<unsigned> parseJobs(std::string_view text) {
    unsigned jobs = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // Text left over after the digits is refused too: "4x" stops at the x.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || jobs < 1 || jobs > maxJobs)
        return std::nullopt;
    return jobs;
}

}  // namespace lomi::cli
