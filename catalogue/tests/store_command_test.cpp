// The store command of the catalogue menu, on the text screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/store.h"
#include "catalogue/store_command.h"
#include "catalogue/tests/catalogue_fixture.h"
#include "catalogue/tests/empty_catalogue.h"
#include "design/current_profile.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "graphics/screen_services/text_screen.h"

namespace lomi::catalogue {
namespace {

using namespace lomi::services::testing;

// Runs storeCurrentProfile() on a text screen with scripted keys and compares its return value,
// the message on the bottom line of the work area and the counts in the catalogue files. The
// fixture starts from an empty catalogue with matching indexes. A test starts the PC and sets up
// the text screen first, makes a profile current where it needs one, and then calls the command. A
// failure shows its message and yields a snapshot; a success yields none and leaves its sentence
// for takeOutcome().
class StoreCommand : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useDeliveredMessages("en");
        // The empty catalogue files must exist before the rebuild, which derives the indexes from
        // them.
        ASSERT_TRUE(testing::writeEmptyCatalogue(drive));
        ASSERT_EQ(rebuildIndexes(drive), rebuildOk);
    }
    // Reads N from the header on disk, so the answer does not depend on what the command reports.
    // A header that cannot be decoded also gives 0, so a 0 alone does not prove an intact file.
    std::size_t storedCount(std::size_t file) const {
        std::ifstream in(drive.hostPath(catalogueFilePath(file)), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::optional<CatalogueHeader> header = decodeCatalogueHeader(bytes);
        return header ? header->count : 0;
    }
    void expectAttention(const Snapshot& shown, int message) const {
        const std::u32string text = fromCp437(services::readMessage(message));
        // The centred column counts within the window, hence the shift to a screen column: a left
        // edge of 1 adds nothing, one of 3 adds 2.
        const int column = services::centredColumn(static_cast<int>(text.size())) + services::workArea.left - 1;
        EXPECT_EQ(shown.text(services::workArea.bottom, column, static_cast<int>(text.size())), text);
        // The attention colour blinks; a snapshot shows its colour 0-15.
        EXPECT_EQ(shown.colours(services::workArea.bottom, column).text, services::colours().attentionText % 16);
    }
    // A failing ASSERT returns from this helper alone; the calling test runs on.
    static void makeCurrent(const StoredProfile& profile) {
        ASSERT_TRUE(design::profileStore().replace());
        design::profileStore().record() = profile.record;
        design::profileStore().setCurrentType(profile.record.type);
    }
    const platform::DosDrive drive{driveRoot};
};

TEST_F(StoreCommand, SaysWhenThereIsNoProfileToStore) {
    startPc("Enter");
    ASSERT_TRUE(services::setUpTextScreen());
    services::setWindow(services::workArea);
    EXPECT_EQ(storeCurrentProfile(), 0);
    ASSERT_EQ(snapshots().size(), 1u);
    expectAttention(snapshots()[0], 252);
    EXPECT_EQ(storedCount(0) + storedCount(1) + storedCount(2), 0u);
}

TEST_F(StoreCommand, StoresTheCurrentProfileWithoutWaitingOrSaysItCouldNot) {
    // The two Enter keys answer the two failures below; the successful store uses none.
    startPc("Enter Enter");
    ASSERT_TRUE(services::setUpTextScreen());
    services::setWindow(services::workArea);
    makeCurrent(testing::makeProfile("HE 200", 5));
    EXPECT_EQ(storeCurrentProfile(), appendStored);
    EXPECT_TRUE(snapshots().empty());  // no wait: the sub-menu tells, under its entries
    EXPECT_EQ(services::takeOutcome(), services::fillIn(services::readMessage(341), "HE 200"));
    EXPECT_EQ(storedCount(1), 1u);

    // An index that cannot be written takes the store back whole.
    const auto blocked = drive.hostPath(temporaryIndexPath("\\varno\\name.ndx"));
    // A directory with something in it can neither be opened for writing as a file nor be removed
    // as one, so writing this index really fails.
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_EQ(storeCurrentProfile(), appendCatalogueFailed);
    ASSERT_EQ(snapshots().size(), 1u);
    expectAttention(snapshots()[0], 250);
    EXPECT_EQ(storedCount(1), 1u);
    std::filesystem::remove_all(blocked);

    // The blocked path is free again, so the missing p3, where type 5 belongs, is what makes this
    // store fail.
    std::filesystem::remove(drive.hostPath("\\varno\\p3.shp"));
    EXPECT_EQ(storeCurrentProfile(), appendCatalogueFailed);
    ASSERT_EQ(snapshots().size(), 2u);
    expectAttention(snapshots()[1], 250);
    EXPECT_EQ(services::takeOutcome(), "");  // nothing stored, nothing claimed
}

TEST_F(StoreCommand, AProfileWithoutANameIsSaidToHaveNone) {
    startPc("");
    ASSERT_TRUE(services::setUpTextScreen());
    ASSERT_TRUE(design::profileStore().replace());
    design::profileStore().record() = testing::makeProfile("", 5).record;
    design::profileStore().setCurrentType(5);
    EXPECT_EQ(storeCurrentProfile(), appendStored);
    EXPECT_EQ(services::takeOutcome(), services::readMessage(342));
}

// Another program holding the catalogue is waited for in vain; a damaged
// catalogue is refused before anything is written.
TEST_F(StoreCommand, SaysWhenTheCatalogueIsInUseOrDamagedAndStoresNothing) {
    // Keeps the wait for the held catalogue short.
    setenv("LOMI_LOCK_WAIT", "0.05", 1);
    startPc("Enter Enter");
    ASSERT_TRUE(services::setUpTextScreen());
    services::setWindow(services::workArea);
    makeCurrent(testing::makeProfile("HE 200", 5));
    {
        platform::HostFileLock other;
        // A shared hold is enough to keep the store out. It ends with this block, so the second
        // refusal comes from the damage, as its different message shows.
        ASSERT_EQ(lockCatalogue(drive, platform::LockMode::Shared, {}, other), platform::LockStatus::Held);
        EXPECT_EQ(storeCurrentProfile(), appendCatalogueFailed);
    }
    unsetenv("LOMI_LOCK_WAIT");
    ASSERT_EQ(snapshots().size(), 1u);
    expectAttention(snapshots()[0], 345);  // over the word of the wait, on the same line

    // The header promises five records with blocks of 48 bytes, yet the file ends after these 4
    // bytes. The length is passed because the text contains zero bytes, where a C string would
    // stop. The stream is a temporary, closed at the end of the statement and so before the store
    // reads the file.
    std::ofstream(drive.hostPath("\\varno\\p2.shp"), std::ios::binary) << std::string("\x05\0\x30\0", 4);
    // The damage is in p2 while the profile belongs in p3: one damaged file refuses a store into
    // another.
    EXPECT_EQ(storeCurrentProfile(), appendCatalogueFailed);
    ASSERT_EQ(snapshots().size(), 2u);
    expectAttention(snapshots()[1], 346);
    EXPECT_EQ(storedCount(1), 0u);
    EXPECT_EQ(services::takeOutcome(), "");
}

}  // namespace
}  // namespace lomi::catalogue
