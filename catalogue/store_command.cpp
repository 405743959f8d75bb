/*
 * Stores the profile now being edited in the catalogue and tells the user how it went. The record
 * and the dimensions of its family are gathered into one StoredProfile, which storeProfiles writes
 * under the catalogue lock. Failures are shown on the bottom row and wait for a key, while success
 * leaves a line with the stored name through reportOutcome.
 */
#include "catalogue/store_command.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>

#include "catalogue/store.h"
#include "design/current_profile.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/colour_scheme.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/text_screen.h"

namespace lomi::catalogue {

namespace {

constexpr int messageNotStored = 250;
constexpr int messageIndexesNotRebuilt = 251;
constexpr int messageNothingToStore = 252;
constexpr int messageStoredAs = 341, messageStoredWithoutName = 342;
constexpr int messageWaitingForCatalogue = 344, messageCatalogueBusy = 345, messageCatalogueDamaged = 346;

// Said under the sub-menu when it comes back, with the name the search finds.
void reportStored(const section::ProfileRecord& record) {
    const std::string name(services::trimTrailingSpace(section::recordName(record)));
    // A name of nothing but spaces is empty after the trim, so it gets the message that has no
    // place for a name.
    if (name.empty())
        services::reportOutcome(services::readMessage(messageStoredWithoutName));
    else
        services::reportOutcome(
            services::fillIn(services::readMessage(messageStoredAs), name, {}, services::statusWidth));
}

}  // namespace

platform::LockPatience catalogueLockPatience(const std::function<void()>& waiting,
                                             const std::function<void()>& waitOver) {
    platform::LockPatience patience{.waiting = waiting, .waitOver = waitOver};
    std::string error;
    (void)platform::lockWaitFromSettings(patience.limit, error);  // checked when the PC was made
    return patience;
}

void showAttentionMessage(int message) {
    auto& screen = platform::pc();
    services::setColours(services::colours().attentionText, 0);
    screen.setTextPosition(services::wholeScreen.bottom, 1);  // clamped to the window's last row
    // The row is read back because a window with fewer rows than the whole screen puts the text
    // higher than asked.
    const int bottomRow = screen.textPosition().row;
    services::writeCentred(bottomRow, services::readMessage(message));
    (void)screen.readKey();  // any key goes on
}

// Returns the result of storeProfiles, but also 0, the value of appendStored, when there was no
// profile or no valid type and nothing was written.
int storeCurrentProfile() {
    const section::ProfileStore& store = design::profileStore();
    if (!store.hasProfile()) {
        showAttentionMessage(messageNothingToStore);
        return 0;
    }
    const section::ProfileType type = store.currentType();
    if (!section::isProfileType(type)) return 0;
    StoredProfile profile{store.record(), design::dimensionMemory().get(section::familyOf(type))};
    // The type that chose the dimensions is set in the record too, since storeProfiles refuses
    // dimensions of another family.
    profile.record.type = type;
    // A store that fails is taken back whole; 251 only when that failed too
    // and the profile stayed in its catalogue file.
    const StoreOutcome outcome = storeProfiles(
        platform::pc().drive(), std::span(&profile, 1), {}, catalogueLockPatience([] {
            services::showStatus(services::readMessage(messageWaitingForCatalogue), services::colours().prompt);
        }));
    const int result = outcome.result;
    // The particular causes come before the general one, as they too end in appendCatalogueFailed.
    // The damage message needs a file that could be read: if the only fault is a missing file,
    // message 250 appears instead of 346.
    if (outcome.busy)
        showAttentionMessage(messageCatalogueBusy);
    else if (std::any_of(outcome.damaged.begin(), outcome.damaged.end(),
                         [](const CatalogueFileFault& file) { return file.read == ReadStatus::Ok; }))
        showAttentionMessage(messageCatalogueDamaged);
    else if (result == appendCatalogueFailed)
        showAttentionMessage(messageNotStored);
    if (result == appendIndexesFailed) showAttentionMessage(messageIndexesNotRebuilt);
    if (result == appendStored) reportStored(profile.record);
    return result;
}

}  // namespace lomi::catalogue
