// The numbered texts of the message file "\varno\varno.msg".
#pragma once

#include <string>

namespace lomi::shell {

// Message n (n >= 1), unscrambled, at most 255 bytes of code page 437.
// Any failure to open or read the file is a fatal stop.
std::string readMessage(int n);

// The resident screen texts: entry i holds message 300 + i, trimmed.
bool loadResidentTexts();
const std::string& residentText(int i);
void releaseResidentTexts();

}  // namespace lomi::shell
