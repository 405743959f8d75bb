#include "catalogue/search_criteria.h"

#include <utility>

namespace lomi::catalogue {

SearchCriteria& searchCriteria() {
    static SearchCriteria criteria;
    return criteria;
}

void choosePrimaryKey(SearchCriteria& criteria) {
    using Row = CriterionRow;
    static constexpr std::pair<Row, int> keyOrder[] = {
        {Row::Slenderness, keySlenderness},
        {Row::Iu, 2},
        {Row::Wu, 7},
        {Row::H, 10},
        {Row::A, 1},
        {Row::Iv, 3},
        {Row::It, 4},
        {Row::Wv, 8},
        {Row::p, 9},
        {Row::Sl, 11},
        {Row::Sp, 12},
    };
    for (const auto& [row, key] : keyOrder) {
        if (criteria.lowerBound(row) != 0 || criteria.upperBound(row) != 0) {
            criteria.primaryKey = key;
            return;
        }
    }
}

}  // namespace lomi::catalogue
