// What a catalogue search asks for: bounds of eleven properties, two buckling
// lengths for the slenderness and the beginning of a name, in internal units
// (millimetre based; 0 is no bound), and the index the search walks first.
// One set lives for the whole run, beside the current profile.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace lomi::catalogue {

// The criteria rows with bounds, in the editor's order.
enum class CriterionRow : std::size_t { A, Iu, Iv, It, Wu, Wv, p, H, Sl, Sp, Slenderness };
inline constexpr std::size_t boundRows = 11;
inline constexpr std::size_t namePrefixLength = 20;

// Index numbers of the primary key (0: none chosen, the search walks Iu
// without bounds; 13: slenderness, which walks the iu index).
inline constexpr int keyNone = 0;
inline constexpr int keySlenderness = 13;

struct SearchCriteria {
    std::array<double, boundRows> lower{};  // by CriterionRow
    std::array<double, boundRows> upper{};
    double bucklingLengthU = 0;  // Lu
    double bucklingLengthV = 0;  // Lv
    std::string namePrefix;      // code page 437, at most 20 characters, no trailing blanks
    int primaryKey = keyNone;

    double& lowerBound(CriterionRow row) { return lower[static_cast<std::size_t>(row)]; }
    double& upperBound(CriterionRow row) { return upper[static_cast<std::size_t>(row)]; }
};

// The criteria of this run (all 0, empty prefix, key 0 at start).
SearchCriteria& searchCriteria();

// Sets the primary key from the bounds: the first row in the order
// slenderness, Iu, Wu, H, A, Iv, It, Wv, p, Sl, Sp with a bound that is not
// 0; when every bound is 0 the key keeps its value.
void choosePrimaryKey(SearchCriteria& criteria);

}  // namespace lomi::catalogue
