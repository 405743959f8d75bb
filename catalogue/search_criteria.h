// What a catalogue search asks for: bounds of eleven properties, two buckling
// lengths for the slenderness and the beginning of a name, in internal units
// (millimetre based; 0 is no bound), and the index the search walks first.
// One set lives for the whole run, beside the current profile.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "section/profile.h"

namespace lomi::catalogue {

// The criteria rows with bounds, in the editor's order.
enum class CriterionRow : std::size_t { A, Iu, Iv, It, Wu, Wv, p, H, Sl, Sp, Slenderness };
inline constexpr std::size_t boundRows = 11;
inline constexpr std::size_t namePrefixLength = 20;

// Index numbers of the primary key (0: none chosen, the search walks Iu
// without bounds; 13: slenderness, which walks the iu index).
inline constexpr int keyNone = 0;
inline constexpr int keySlenderness = 13;

// What each criterion row bounds: its name on the command line, the primary
// key it sets and the record property it limits (none for the slenderness,
// which is worked out from iu, iv and the buckling lengths).
struct CriterionRowInfo {
    std::string_view name;
    int key;
    std::optional<section::Property> property;
};

inline constexpr std::array<CriterionRowInfo, boundRows> criterionRows = {{
    {"A", 1, section::Property::A},
    {"Iu", 2, section::Property::Iu},
    {"Iv", 3, section::Property::Iv},
    {"It", 4, section::Property::It},
    {"Wu", 7, section::Property::Wu},
    {"Wv", 8, section::Property::Wv},
    {"p", 9, section::Property::p},
    {"H", 10, section::Property::H},
    {"Sl", 11, section::Property::Sl},
    {"Sp", 12, section::Property::Sp},
    {"lambda", keySlenderness, std::nullopt},
}};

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
