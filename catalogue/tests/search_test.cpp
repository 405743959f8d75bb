// The primary-key rule and the search engine over a small catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/search_criteria.h"
#include "catalogue/search_engine.h"
#include "catalogue/store.h"
#include "catalogue/tests/catalogue_fixture.h"

namespace lomi::catalogue {
namespace {

using section::Property;
using testing::CatalogueTest;
using testing::makeProfile;
using Row = CriterionRow;

// One case of the key rule: the rows to bound from below and from above, and the key number that
// must come out.
struct KeyCase {
    const char* name;
    std::vector<Row> lowerRows, upperRows;
    int key;
};

class PrimaryKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PrimaryKey, IsTheFirstBoundedRowInPriorityOrder) {
    SearchCriteria criteria;
    // No rule of the table below yields 5, so finding it afterwards proves that the key was left
    // alone.
    criteria.primaryKey = 5;  // kept only when nothing is bounded
    // The bounds start at 0, which counts as no bound; any other value, here 1, makes the row
    // bounded.
    for (Row row : GetParam().lowerRows) criteria.lowerBound(row) = 1;
    for (Row row : GetParam().upperRows) criteria.upperBound(row) = 1;
    criteria.bucklingLengthU = criteria.bucklingLengthV = 3000;  // take no part
    criteria.namePrefix = "HE";
    choosePrimaryKey(criteria);
    EXPECT_EQ(criteria.primaryKey, GetParam().key);
}

// Eleven cases bound a single row and fix its key number. The other ten each bound two neighbours
// of the priority order, Slenderness, Iu, Wu, H, A, Iv, It, Wv, p, Sl, Sp, so together they fix
// the whole order. Lower and upper bounds are mixed because either kind counts.
INSTANTIATE_TEST_SUITE_P(
    Criteria, PrimaryKey,
    ::testing::Values(KeyCase{"NothingBoundedKeepsTheKey", {}, {}, 5}, KeyCase{"AMin", {Row::A}, {}, 1},
                      KeyCase{"IuMax", {}, {Row::Iu}, 2}, KeyCase{"IvMin", {Row::Iv}, {}, 3},
                      KeyCase{"ItMax", {}, {Row::It}, 4}, KeyCase{"WuMin", {Row::Wu}, {}, 7},
                      KeyCase{"WvMax", {}, {Row::Wv}, 8}, KeyCase{"pMin", {Row::p}, {}, 9},
                      KeyCase{"HMax", {}, {Row::H}, 10}, KeyCase{"SlMin", {Row::Sl}, {}, 11},
                      KeyCase{"SpMax", {}, {Row::Sp}, 12}, KeyCase{"LambdaMax", {}, {Row::Slenderness}, 13},
                      KeyCase{"SlendernessBeforeIu", {Row::Iu}, {Row::Slenderness}, 13},
                      KeyCase{"IuBeforeWu", {Row::Wu}, {Row::Iu}, 2}, KeyCase{"WuBeforeH", {Row::H, Row::Wu}, {}, 7},
                      KeyCase{"HBeforeA", {Row::A}, {Row::H}, 10}, KeyCase{"ABeforeIv", {Row::Iv, Row::A}, {}, 1},
                      KeyCase{"IvBeforeIt", {Row::It}, {Row::Iv}, 3}, KeyCase{"ItBeforeWv", {Row::Wv, Row::It}, {}, 4},
                      KeyCase{"WvBeforeP", {Row::p}, {Row::Wv}, 8}, KeyCase{"PBeforeSl", {Row::Sl, Row::p}, {}, 9},
                      KeyCase{"SlBeforeSp", {Row::Sp}, {Row::Sl}, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks at the one criteria object shared by the whole run, which the tests around it leave alone
// by filling local ones.
TEST(SearchCriteriaOfTheRun, StartEmptyWithKeyNone) {
    const SearchCriteria& criteria = searchCriteria();
    EXPECT_EQ(criteria.primaryKey, keyNone);
    EXPECT_TRUE(criteria.namePrefix.empty());
    for (std::size_t row = 0; row < boundRows; ++row) EXPECT_EQ(criteria.lower[row] + criteria.upper[row], 0);
}

// Eight profiles of the three families; the names say their order by Iu.
class SearchTest : public CatalogueTest {
protected:
    // The profiles are stored in neither name nor Iu order. Iv sorts them differently from Iu
    // (ALFA, BRAVO, ANNA, BETA, AB), so the order of a result tells which index was walked; iu
    // sorts them as Iu does. CHARLIE and DELTA share one value of A to give a tie.
    void SetUp() override {
        store({
            makeProfile("BETA", 1, {{Property::Iu, 4e6f}, {Property::Iv, 40}, {Property::iu, 40}, {Property::iv, 20}}),
            makeProfile("ALFA", 4, {{Property::Iu, 1e6f}, {Property::Iv, 10}, {Property::iu, 25}, {Property::iv, 35}}),
            makeProfile("ANNA", 7, {{Property::Iu, 2e6f}, {Property::Iv, 30}, {Property::iu, 30}, {Property::iv, 30}}),
            makeProfile("BRAVO", 5, {{Property::Iu, 5e6f}, {Property::Iv, 20}, {Property::iu, 50}, {Property::iv, 40}}),
            makeProfile("AB", 2, {{Property::Iu, 3e6f}, {Property::Iv, 50}, {Property::iu, 35}, {Property::iv, 25}}),
            makeProfile("CHARLIE", 9,
                        {{Property::Iu, 6e6f},
                         {Property::Iv, 60},
                         {Property::iu, 60},
                         {Property::iv, 50},
                         {Property::A, 1500.5f}}),
            makeProfile("DELTA", 3,
                        {{Property::Iu, 7e6f},
                         {Property::Iv, 70},
                         {Property::iu, 70},
                         {Property::iv, 60},
                         {Property::A, 1500.5f}}),
            makeProfile("ECHO", 6,
                        {{Property::Iu, 8e6f},
                         {Property::Iv, 80},
                         {Property::iu, 80},
                         {Property::iv, 70},
                         {Property::A, 1500.25f}}),
        });
    }

    // The names found by stepping in the directions given, then Next until
    // no more; "-" for a step that found no more.
    std::vector<std::string> walk(const SearchCriteria& criteria, std::vector<SearchDirection> steps = {}) {
        // Each walk has an engine of its own, so nothing carries over from one search to the next.
        SearchEngine search(drive);
        search.begin(criteria);
        std::vector<std::string> names;
        // Notes the outcome of one step and tells whether it found a profile. An error fails the
        // test but counts as not found, so the loop below still ends.
        auto take = [&](SearchResult result) {
            EXPECT_NE(result, SearchResult::Error);
            names.push_back(result == SearchResult::Found ? std::string(section::recordName(search.record())) : "-");
            return result == SearchResult::Found;
        };
        // Without a first match there is nothing to step from: the result is the single "-" and
        // the steps are not taken.
        if (!take(search.step(SearchDirection::Next))) return names;
        // A step that finds no more is noted and the walk goes on, which lets tests see where the
        // position stands afterwards.
        for (SearchDirection direction : steps) take(search.step(direction));
        // The condition does the work; the last call adds the closing "-".
        while (take(search.step(SearchDirection::Next))) {}
        EXPECT_TRUE(search.close());
        return names;
    }

    using Names = std::vector<std::string>;
};

TEST_F(SearchTest, NoBoundsFindEveryProfileInIuOrder) {
    SearchCriteria criteria;
    EXPECT_EQ(walk(criteria), (Names{"ALFA", "ANNA", "AB", "BETA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "-"}));
    // Bounds cleared after a slenderness search keep key 13: still everything, by iu.
    criteria.primaryKey = keySlenderness;
    // The order is the same because the radii iu rise in the same order as Iu.
    EXPECT_EQ(walk(criteria), (Names{"ALFA", "ANNA", "AB", "BETA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "-"}));
}

TEST_F(SearchTest, ANamePrefixWalksTheNameIndexAndBoundsStillFilter) {
    SearchCriteria criteria;
    criteria.namePrefix = "A";
    // Alphabetical order, where Iu order would give ALFA, ANNA, AB. The prefix selects the name
    // index without a call of choosePrimaryKey.
    EXPECT_EQ(walk(criteria), (Names{"AB", "ALFA", "ANNA", "-"}));
    criteria.lowerBound(Row::Iv) = 20;
    // ALFA drops out with Iv 10, while AB has 50 and ANNA 30.
    EXPECT_EQ(walk(criteria), (Names{"AB", "ANNA", "-"}));
    criteria.namePrefix = "ALFA";
    // The name is found but fails the bound on Iv, so nothing is left.
    EXPECT_EQ(walk(criteria), (Names{"-"}));
    criteria.namePrefix = "BRAVO";
    // BRAVO's Iv is exactly 20: a bound includes its own value for filtered rows too.
    EXPECT_EQ(walk(criteria), (Names{"BRAVO", "-"}));
    criteria.namePrefix = "Z";
    EXPECT_EQ(walk(criteria), (Names{"-"}));
}

TEST_F(SearchTest, AnUpperBoundAloneWalksFromTheFirstEntry) {
    SearchCriteria criteria;
    criteria.upperBound(Row::Iv) = 45;
    choosePrimaryKey(criteria);
    // Iv of 10, 20, 30 and 40 pass, in that order; AB with 50 ends the walk.
    EXPECT_EQ(walk(criteria), (Names{"ALFA", "BRAVO", "ANNA", "BETA", "-"}));
}

TEST_F(SearchTest, ValuesEqualToTheBoundsAreFound) {
    SearchCriteria criteria;
    // Both numbers are exact as float and as double, so the comparison at the bounds does not hang
    // on rounding.
    criteria.lowerBound(Row::A) = 1500.25;
    criteria.upperBound(Row::A) = 1500.5;
    choosePrimaryKey(criteria);
    // Equal values stand in no defined order.
    auto sorted = [](Names names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    // The closing "-" sorts before the letters, so it comes first here.
    EXPECT_EQ(sorted(walk(criteria)), (Names{"-", "CHARLIE", "DELTA", "ECHO"}));
    // ECHO has the smaller A, 1500.25, so it must lead even though the two behind it may come in
    // either order.
    EXPECT_EQ(walk(criteria).front(), "ECHO");
    criteria.lowerBound(Row::A) = 1500.5;
    EXPECT_EQ(sorted(walk(criteria)), (Names{"-", "CHARLIE", "DELTA"}));
    // A bound that is not the key is tested against the records.
    criteria.lowerBound(Row::Iu) = 7e6;
    // Set by hand because choosePrimaryKey would now prefer Iu. With A as the key, CHARLIE (Iu
    // 6e6) and DELTA (7e6) are both read, and the bound on Iu leaves DELTA.
    criteria.primaryKey = 1;
    EXPECT_EQ(walk(criteria), (Names{"DELTA", "-"}));
}

// Slenderness is the buckling length over the radius of gyration, so an upper bound on it is a
// lower bound on the radius: 3000 / 100 = 30.
TEST_F(SearchTest, SlendernessWalksIuFromLuOverLambdaMaxAndTestsLv) {
    SearchCriteria criteria;
    criteria.bucklingLengthU = 3000;
    criteria.upperBound(Row::Slenderness) = 100;
    choosePrimaryKey(criteria);
    // ANNA has iu of exactly 30 and counts; ALFA with 25 gives 120 and does not.
    EXPECT_EQ(walk(criteria), (Names{"ANNA", "AB", "BETA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "-"}));
    // A length of 0 leaves the v direction untested. Once it is set, iv must reach 30 as well,
    // which ANNA just does.
    criteria.bucklingLengthV = 3000;  // iv of AB and BETA are below 30
    EXPECT_EQ(walk(criteria), (Names{"ANNA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "-"}));
    // Lambda min alone bounds iu from above.
    criteria.upperBound(Row::Slenderness) = 0;
    // 3000 / 60 = 50 is now the largest iu allowed, and BRAVO has exactly that. The upper bound of
    // 0 above means none, and the key stays that of the slenderness.
    criteria.lowerBound(Row::Slenderness) = 60;
    criteria.bucklingLengthV = 0;
    EXPECT_EQ(walk(criteria), (Names{"ALFA", "ANNA", "AB", "BETA", "BRAVO", "-"}));
}

// Profiles small enough to have radii of gyration below 1 (in cm, say) and
// a bound of exactly 1; then a second search on the same engine.
TEST_F(SearchTest, RadiiAndBoundsBelowOneAndASecondBegin) {
    // Added to the eight profiles of SetUp, so the expected lists hold both new and old names.
    store({makeProfile("WEE", 2, {{Property::Iu, 0.8f}, {Property::iu, 0.8f}, {Property::iv, 0.5f}}),
           makeProfile("TINY", 1, {{Property::Iu, 1}, {Property::iu, 0.5f}, {Property::iv, 0.25f}})});
    SearchCriteria slender;
    slender.bucklingLengthU = 40;
    // WEE gives 40 / 0.8 = 50 and passes, TINY gives 40 / 0.5 = 80 and fails. WEE's iv would give
    // 80 too, but no length is set for v.
    slender.upperBound(Row::Slenderness) = 60;  // iu of at least 0.667
    choosePrimaryKey(slender);
    EXPECT_EQ(walk(slender), (Names{"WEE", "ALFA", "ANNA", "AB", "BETA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "-"}));

    SearchCriteria fromOne;
    // TINY's Iu equals the bound and is found first; WEE with 0.8 lies below it.
    fromOne.lowerBound(Row::Iu) = 1;
    choosePrimaryKey(fromOne);
    EXPECT_EQ(walk(fromOne), (Names{"TINY", "ALFA", "ANNA", "AB", "BETA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "-"}));

    // The second begin comes in the middle of a walk, with no close between, and must drop the
    // bounds, the index and the position of the first search.
    SearchEngine search(drive);
    search.begin(slender);
    ASSERT_EQ(search.step(SearchDirection::Next), SearchResult::Found);
    ASSERT_EQ(search.step(SearchDirection::Next), SearchResult::Found);
    SearchCriteria byName;
    byName.namePrefix = "T";
    search.begin(byName);
    ASSERT_EQ(search.step(SearchDirection::Next), SearchResult::Found);
    EXPECT_EQ(section::recordName(search.record()), "TINY");
    // TINY is the one name with a T in front; a bound left over from the first search would have
    // rejected it above.
    EXPECT_EQ(search.step(SearchDirection::Next), SearchResult::NoMore);
    EXPECT_TRUE(search.close());
}

TEST_F(SearchTest, SteppingBackFromTheFirstMatchStaysOnIt) {
    SearchCriteria criteria;
    criteria.lowerBound(Row::Iu) = 3e6;
    criteria.upperBound(Row::Iu) = 6e6;
    choosePrimaryKey(criteria);
    using D = SearchDirection;
    // Previous on the first match finds no more and does not move, however often it is repeated,
    // so the next step still gives BETA, the second match.
    EXPECT_EQ(walk(criteria, {D::Previous, D::Previous}), (Names{"AB", "-", "-", "BETA", "BRAVO", "CHARLIE", "-"}));
    // Two steps on to BRAVO, one back to BETA, then back to AB; from there the walk runs through
    // the whole range again.
    EXPECT_EQ(walk(criteria, {D::Next, D::Next, D::Previous, D::BackToFirst}),
              (Names{"AB", "BETA", "BRAVO", "BETA", "AB", "BETA", "BRAVO", "CHARLIE", "-"}));
    // From the end, Previous goes back one by one past the last match.
    SearchEngine search(drive);
    search.begin(criteria);
    // Runs until a step finds no more. The position still counts as on CHARLIE, the last match,
    // which is why Previous then gives BRAVO.
    while (search.step(D::Next) == SearchResult::Found) {}
    ASSERT_EQ(search.step(D::Previous), SearchResult::Found);
    EXPECT_EQ(section::recordName(search.record()), "BRAVO");
    // The dimensions must belong to the same profile as the record: BRAVO is of type 5, a P3
    // section. Index 8 is the ninth value, so the set must have been read to that depth.
    EXPECT_EQ(search.dimensions().family, section::Family::P3);
    EXPECT_EQ(search.dimensions().values[8], 9.0);
}

// The first entry of the key's range (AB, Iu 3e6) fails the bound on Iv; the
// next one (BETA) is the first match, and going back to the first returns to
// it, not to AB's place.
TEST_F(SearchTest, AFirstEntryFailingAnotherBoundIsPassedOver) {
    SearchCriteria criteria;
    criteria.lowerBound(Row::Iu) = 3e6;
    criteria.upperBound(Row::Iv) = 45;
    // Chooses Iu, which ranks before Iv, so the bound on Iv is tested on the records read along
    // the Iu index.
    choosePrimaryKey(criteria);
    using D = SearchDirection;
    // AB (Iv 50) and, behind the matches, CHARLIE, DELTA and ECHO (60 to 80) are in the key's
    // range but fail the bound on Iv.
    EXPECT_EQ(walk(criteria), (Names{"BETA", "BRAVO", "-"}));
    EXPECT_EQ(walk(criteria, {D::Next, D::BackToFirst}), (Names{"BETA", "BRAVO", "BETA", "BRAVO", "-"}));
    // Previous looks back past BETA, meets just AB, which fails, and must leave the position on
    // BETA so that Next gives BRAVO.
    EXPECT_EQ(walk(criteria, {D::Previous}), (Names{"BETA", "-", "BRAVO", "-"}));
}

TEST_F(SearchTest, DamagedFilesGiveAnErrorNeverACrashOrAShortList) {
    // One way to damage a file: bytes to write over part of it, the bytes of a whole new file, or
    // none at all to remove it.
    struct Case {
        const char* what;
        const char* file;
        std::size_t at;
        std::vector<std::uint8_t> bytes;  // written at `at`; empty: the file is removed
        SearchResult result;
        bool whole = false;  // the bytes are the whole file
    };
    // The offsets follow the files' layout: an index starts with a two-byte count, then comes the
    // first entry with a four-byte offset and the file number, so 2 + 4 hits that number. In
    // p3.shp the first record starts at 4 and has its type after 20 bytes of name. With eight
    // profiles stored, counts of 9 and 7 are both wrong.
    const std::vector<Case> cases = {
        {"wrong E", "\\varno\\p3.shp", 2, {48, 0}, SearchResult::Error},
        {"file number 7", "\\varno\\iu.ndx", 2 + 4, {7}, SearchResult::Error},
        {"file number 3, one past the last", "\\varno\\iu.ndx", 2 + 4, {3}, SearchResult::Error},
        {"offset off a record boundary", "\\varno\\iu.ndx", 2, {5, 0, 0, 0}, SearchResult::Error},
        {"offset past the last record", "\\varno\\iu.ndx", 2, {0, 0, 1, 0}, SearchResult::Error},
        {"type of another family", "\\varno\\p3.shp", 4 + 20, {1}, SearchResult::Error},
        {"type 0", "\\varno\\p3.shp", 4 + 20, {0}, SearchResult::Error},
        {"T larger than the file", "\\varno\\iu.ndx", 0, {9, 0}, SearchResult::Error},
        {"index without its count", "\\varno\\iu.ndx", 0, {1}, SearchResult::Error, true},
        {"count lower than the catalogue's", "\\varno\\iu.ndx", 0, {7, 0}, SearchResult::Error},
        {"index missing", "\\varno\\iu.ndx", 0, {}, SearchResult::Error},
        {"catalogue missing", "\\varno\\p3.shp", 0, {}, SearchResult::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from indexes that fit the catalogue, so that the damage below is the
        // one cause of the error.
        ASSERT_EQ(rebuildIndexes(drive), rebuildOk);
        const auto saved = fileBytes(c.file);
        // Tested first, because a whole replacement also has bytes and would otherwise be written
        // over the start of the old file.
        if (c.whole) {
            writeFileBytes(c.file, c.bytes);
        } else if (c.bytes.empty()) {
            std::filesystem::remove(drive.hostPath(c.file));
        } else {
            auto bytes = saved;
            // Overwrites in place and keeps the file's length, so the bytes must fit between the
            // offset and the end.
            std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.at);
            writeFileBytes(c.file, bytes);
        }
        SearchEngine search(drive);
        search.begin(SearchCriteria{});  // ALFA, of p3, comes first by Iu
        EXPECT_EQ(search.step(SearchDirection::Next), c.result);
        // Closing must succeed even after a search that ended in an error.
        EXPECT_TRUE(search.close());
        // Restores the file before the next case, also when it had been removed.
        writeFileBytes(c.file, saved);
    }
}

// One engine opens its files through host paths it looked up once: a file
// that went missing, or came back under another spelling, is found again.
TEST_F(SearchTest, AnEngineKeptBetweenSearchesFindsFilesPutBackUnderAnotherSpelling) {
    // One engine for the whole test, since the point is what it remembers between searches.
    SearchEngine search(drive);
    // Begins and closes a complete search on the kept engine. A "-" here stands for any result
    // other than a match.
    const auto firstName = [&] {
        search.begin(SearchCriteria{});
        const SearchResult result = search.step(SearchDirection::Next);
        const std::string name =
            result == SearchResult::Found ? std::string(section::recordName(search.record())) : "-";
        EXPECT_TRUE(search.close());
        return name;
    };
    EXPECT_EQ(firstName(), "ALFA");
    for (const char* dosPath : {"\\varno\\p3.shp", "\\varno\\iu.ndx"}) {
        SCOPED_TRACE(dosPath);
        const std::filesystem::path host = drive.hostPath(dosPath);
        // Moved within the same directory, so the rename keeps the content and the way back is
        // another rename.
        const std::filesystem::path away = host.string() + ".away";
        std::filesystem::rename(host, away);
        EXPECT_EQ(firstName(), "-");
        // Changes the file name alone and leaves the directories as they are. On a host that tells
        // case apart this is a different file name, though the same one for DOS.
        std::string upper = host.filename().string();
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::filesystem::rename(away, host.parent_path() / upper);
        EXPECT_EQ(firstName(), "ALFA");
        // Returns to the first spelling, so that the next file is tested with the other one in its
        // usual place.
        std::filesystem::rename(host.parent_path() / upper, host);
    }
    EXPECT_EQ(firstName(), "ALFA");  // and again under its first spelling
}

// The index files as a crash between a store's catalogue write and its
// renames leaves them, or otherwise out of step with the catalogue files.
TEST_F(SearchTest, StaleIndexesAreRebuiltBeforeASearchSoThatItFindsEveryProfile) {
    // Filled before the new profile is stored, in the order of propertyIndexes() with the name
    // index last; oldIndexes and old.back() depend on that order.
    std::vector<std::vector<std::uint8_t>> old;
    for (const PropertyIndex& index : propertyIndexes()) old.push_back(fileBytes(index.path));
    old.push_back(fileBytes(nameIndexPath));
    store({makeProfile("NEW", 4, {{Property::Iu, 9e6f}})});
    // Puts all the indexes back to eight profiles while the catalogue files hold nine.
    const auto oldIndexes = [&] {
        for (std::size_t i = 0; i < propertyIndexCount; ++i) writeFileBytes(propertyIndexes()[i].path, old[i]);
        writeFileBytes(nameIndexPath, old.back());
    };
    // The damage is a function because it must happen when its case runs: each case starts from
    // the indexes the previous one had rebuilt.
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"the indexes of before the store", oldIndexes},
        {"the name index of before the store", [&] { writeFileBytes(nameIndexPath, old.back()); }},
        {"the name index emptied", [&] { writeFileBytes(nameIndexPath, {}); }},
        {"the name index missing", [&] { std::filesystem::remove(drive.hostPath(nameIndexPath)); }},
        // Its count is right but it holds no entries: damaged, not empty.
        {"the name index holding only its count, of 9",
         [&] {
             writeFileBytes(nameIndexPath, {9, 0});
         }},
    };
    // Four of the five cases touch the name index alone, so the search has to go by name to meet
    // the damage.
    SearchCriteria byName;
    byName.namePrefix = "NEW";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        // Searched as it is, the index fails the search rather than miss NEW.
        SearchEngine search(drive);
        search.begin(byName);
        // An error and not NoMore, which would wrongly tell the user that NEW is not in the
        // catalogue.
        EXPECT_EQ(search.step(SearchDirection::Next), SearchResult::Error);
        EXPECT_TRUE(search.close());

        EXPECT_EQ(rebuildIfStale(drive), IndexState::Rebuilt);
        // The second call finds nothing to do, which shows that the first one left all the indexes
        // in step.
        EXPECT_EQ(rebuildIfStale(drive), IndexState::Current);
        // Nine profiles and the closing "-".
        EXPECT_EQ(walk(SearchCriteria{}).size(), 9u + 1);
        EXPECT_EQ(walk(byName), (Names{"NEW", "-"}));
    }

    // When the rebuild fails, so does the search.
    oldIndexes();
    // A directory that is not empty now stands at a path the rebuild needs for a file, so the
    // rebuild cannot finish. The old indexes had to be put back first, or they would count as
    // current and no rebuild would be tried.
    std::filesystem::create_directories(drive.hostPath("\\varno\\h.$$$\\inside"));
    EXPECT_EQ(rebuildIfStale(drive), IndexState::RebuildFailed);
}

}  // namespace
}  // namespace lomi::catalogue
