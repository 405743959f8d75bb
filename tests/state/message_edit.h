// Damaging one message of a copied message file, for the tests of what the
// program does with a message file it cannot use.
#pragma once

#include <filesystem>
#include <string_view>

namespace lomi::test_support {

// Points message n of the message file "varno\varno.msg" under this drive
// root at a new text appended to the file (scrambled as the compiler does).
void replaceMessage(const std::filesystem::path& driveRoot, int n, std::string_view text);

}  // namespace lomi::test_support
