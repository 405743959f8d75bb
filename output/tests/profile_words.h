// A profile typed as the calculator's words ("B=200 F=20 ..."), checked and
// computed as the editors leave it, for the tests of the drawings.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "section/dimension_rules.h"
#include "section/families.h"

namespace lomi::output::testing {

// The dimensions of the words with the derived ones and the default weld;
// the record of the computation goes to `record`.
inline section::DimensionSet computedDimensions(section::ProfileType type, std::string_view words,
                                                std::string_view name, section::ProfileRecord& record) {
    section::DimensionSet d = section::makeDimensionSet(section::familyOf(type));
    std::istringstream in{std::string(words)};
    for (std::string word; in >> word;) {
        const std::string label = word.substr(0, word.find('='));
        for (section::Dimension dimension : section::enteredDimensions(type))
            if (section::screenLabel(dimension) == label) d.set(dimension, std::stod(word.substr(label.size() + 1)));
    }
    section::applyDerivedDimensions(type, d);
    d.set(section::Dimension::Throat, section::defaultWeldThroat(d));
    section::SectionOutline outline;
    EXPECT_EQ(section::computeProfile(d, type, record, outline), section::statusOk) << name;
    return d;
}

}  // namespace lomi::output::testing
