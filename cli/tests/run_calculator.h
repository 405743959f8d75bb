// lomi-section run in the test's process on the given arguments and
// standard input; its standard output and error are given back as text.
// Beside it, what the tests of its JSON share: a number read after its key,
// a command line with more words.
#pragma once

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/section/section_cli.h"

namespace lomi::section {

inline int runCommand(std::vector<std::string_view> arguments, const std::string& input, std::string& out,
                      std::string& err) {
    std::istringstream in(input);
    std::ostringstream outStream, errStream;
    const int status = lomi::cli::section::run(arguments, in, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
}

// The number after "\"key\":" from `from` on; NaN where the key is missing.
inline double numberAfter(const std::string& json, const std::string& key, std::size_t from = 0) {
    const std::string needle = "\"" + key + "\":";
    const std::size_t at = json.find(needle, from);
    if (at == std::string::npos) return NAN;
    double value = NAN;
    std::from_chars(json.data() + at + needle.size(), json.data() + json.size(), value);
    return value;
}

// The words with more words after them.
inline std::vector<std::string_view> with(std::vector<std::string_view> words,
                                          std::initializer_list<std::string_view> more) {
    words.insert(words.end(), more);
    return words;
}

}  // namespace lomi::section
