// The built program stores from its catalogue menu what was designed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/check.h"
#include "catalogue/search_criteria.h"
#include "catalogue/search_engine.h"
#include "section/profile.h"
#include "tests/support/delivered_drive.h"
#include "tests/support/temp_dir.h"

namespace lomi::catalogue {
namespace {

namespace fs = std::filesystem;

// The program works on a copy of the delivered drive, so what it stores stays in the test's
// folder. That folder is both its working folder and its drive root, which is why the tests find
// stderr.txt and varno side by side.
int runScript(const fs::path& folder, const std::string& script) {
    test_support::copyDeliveredDrive(folder);
    return test_support::runHeadless({.program = LOMI_PROGRAM,
                                      .folder = folder,
                                      .keyScript = fs::path(LOMI_SOURCE_DIR) / "catalogue/tests/scripts" / script,
                                      .driveRoot = folder});
}

// A file that cannot be opened gives an empty text.
std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProgramStore, TheDesignedProfileIsStoredSilentlyAndFoundAgain) {
    const test_support::TestDirectory folder;
    ASSERT_EQ(runScript(folder.path(), "store_designed.keys"), 0) << fileText(folder / "stderr.txt");
    const platform::DosDrive drive(folder.path());
    EXPECT_TRUE(checkCatalogueFiles(drive).empty());

    SearchCriteria criteria;
    criteria.namePrefix = "T 200x20";
    SearchEngine search(drive);
    search.begin(criteria);
    // The first step must find the profile and the second must find no more, which shows that it
    // was stored exactly once under this prefix.
    ASSERT_EQ(search.step(SearchDirection::Next), SearchResult::Found);
    EXPECT_EQ(search.record().type, 2);
    EXPECT_EQ(search.dimensions().get(section::Dimension::H), 300);
    EXPECT_EQ(search.dimensions().get(section::Dimension::T), 12);
    // The area must exceed the two plain rectangles, 4000 + 3360 = 7360, where 280 is the height
    // 300 less 20.
    EXPECT_GT(search.record().properties[section::Property::A], 200 * 20 + 280 * 12);
    EXPECT_EQ(search.step(SearchDirection::Next), SearchResult::NoMore);
    EXPECT_TRUE(search.close());
}

TEST(ProgramStore, WithoutAProfileItSaysSoAndStoresNothing) {
    const test_support::TestDirectory folder;
    ASSERT_EQ(runScript(folder.path(), "store_nothing.keys"), 0) << fileText(folder / "stderr.txt");
    const std::string shown = fileText(folder / "nothing.txt");
    // The message may appear in Italian or English, so either text passes.
    EXPECT_TRUE(shown.find("Nessun profilo corrente da memorizzare.") != std::string::npos ||
                shown.find("No current profile to store.") != std::string::npos)
        << shown;
    // Four bytes are the header alone, N and E, and two bytes are the index's count T alone: no
    // record and no index entry was added.
    EXPECT_EQ(fs::file_size(folder / "varno" / "p2.shp"), 4u);
    EXPECT_EQ(fs::file_size(folder / "varno" / "iu.ndx"), 2u);
}

}  // namespace
}  // namespace lomi::catalogue
