/*
 * Holds the run's single set of criteria and picks the primary key from the first bounded row in a
 * fixed order.
 */
#include "catalogue/search_criteria.h"

namespace lomi::catalogue {

SearchCriteria& searchCriteria() {
    static SearchCriteria criteria;
    return criteria;
}

void choosePrimaryKey(SearchCriteria& criteria) {
    using Row = CriterionRow;
    static constexpr Row keyOrder[] = {Row::Slenderness, Row::Iu, Row::Wu, Row::H,  Row::A, Row::Iv,
                                       Row::It,          Row::Wv, Row::p,  Row::Sl, Row::Sp};
    for (const Row row : keyOrder) {
        // One bound is enough: with only an upper H of 300 the key becomes 10.
        if (criteria.lowerBound(row) != 0 || criteria.upperBound(row) != 0) {
            criteria.primaryKey = criterionRows[static_cast<std::size_t>(row)].key;
            return;
        }
    }
}

}  // namespace lomi::catalogue
