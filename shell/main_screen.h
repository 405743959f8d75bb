// The framed main screen of the text shell: frame, header lines and banner.
#pragma once

#include <string_view>

namespace lomi::shell {

// The frame, the two header lines (resident texts 0 and 1) and the banner.
// Never fails; the result exists for the text shell's start-up check.
bool drawMainScreen();

// The fixed banner of the program in the language of the message file,
// restored from its scrambled form at its first call.
std::string_view banner();

}  // namespace lomi::shell
