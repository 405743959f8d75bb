// Names for the cases of parameterised tests. GoogleTest accepts only letters,
// digits and underscores, and the names must not change from one build to the
// next, since ctest lists them when the tests are built and runs them later.
#pragma once

#include <string>
#include <string_view>

namespace lomi::test_support {

// A test name from free text: its words run together, each starting with a
// capital; a point becomes '_' and a minus sign "Minus", so that "-1.5 E+03"
// gives "Minus1_5E03". Gives "Empty" when nothing is left.
std::string testName(std::string_view text);

}  // namespace lomi::test_support
