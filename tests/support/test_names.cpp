/*
 * Builds the name in one pass, with wordStart telling whether the next letter begins a word.
 * Different texts can give the same name: "a b" and "AB" both become "AB".
 */
#include "tests/support/test_names.h"

namespace lomi::test_support {

std::string testName(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            wordStart = false;
        } else if (c == '.') {
            name += '_';
            // A letter after the point keeps its case: "a.b" gives "A_b".
            wordStart = false;
        } else if (c == '-') {
            name += "Minus";
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name.empty() ? "Empty" : name;
}

}  // namespace lomi::test_support
