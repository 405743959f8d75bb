// The texts the program holds itself (the banner, the surface units of the
// results panel, the yes key) follow the language of the message file.
#include <string>
#include <utility>

#include "design/editor.h"
#include "graphics/screen_services/keys.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"
#include "graphics/screen_services/text_screen.h"
#include "section/dimension_rules.h"
#include "section/families.h"
#include "shell/main_screen.h"

namespace lomi::shell::testing {
namespace {

using namespace lomi::services;
using namespace lomi::services::testing;
using Languages = ShellTest;

TEST_F(Languages, TheBannerFollowsTheMessageFile) {
    const struct {
        const char* language;
        const char* banner;
    } cases[] = {
        {"it", "lomi 0.1  -  progetto, verifica e catalogo di sezioni saldate in acciaio"},
        {"en", "lomi 0.1  -  design, check and catalogue of welded steel sections"},
    };
    for (const auto& c : cases) {
        // Drop the file the previous pass left open, so that the texts loaded below belong to this
        // pass's language.
        closeMessageFile();
        useDeliveredMessages(c.language);
        startPc("");
        ASSERT_TRUE(setUpTextScreen());
        ASSERT_TRUE(loadResidentTexts());
        ASSERT_TRUE(drawMainScreen());
        const Snapshot s = snapshotOf(platform::pc());
        // Both banners are plain ASCII, so the byte count is also the width in columns: 72 for the
        // Italian one and 65 for the English. The 1 added below turns a column of the header
        // window into a screen column, since the window starts at column 2.
        const int n = static_cast<int>(std::string(c.banner).size());
        EXPECT_EQ(s.text(4, 1 + centredColumn(n), n), fromCp437(c.banner)) << c.language;
    }
}

TEST_F(Languages, TheYesKeyIsTheInitialOfYes) {
    const struct {
        const char* language;
        const char* yes;
        // Enter counts as yes in either language and n in neither. The s and y keys swap sides, so
        // a key fixed in the program would fail one of the passes.
        const char* no;
    } cases[] = {{"it", "sS\r", "yYnN"}, {"en", "yY\r", "sSnN"}};
    for (const auto& c : cases) {
        closeMessageFile();
        useDeliveredMessages(c.language);
        startPc("");
        ASSERT_TRUE(loadResidentTexts());
        for (const char* k = c.yes; *k; ++k) EXPECT_TRUE(isYesKey(*k)) << c.language << " " << *k;
        for (const char* k = c.no; *k; ++k) EXPECT_FALSE(isYesKey(*k)) << c.language << " " << *k;
    }
}

TEST_F(Languages, TheResultsPanelWritesSquareMetresInEnglish) {
    using section::Dimension;
    section::DimensionSet d = section::makeDimensionSet(section::Family::P2);
    // The first pair spells out its type and the other braces take theirs from it.
    for (const auto& [dimension, value] :
         {std::pair{Dimension::B, 150.0}, {Dimension::F, 15.0}, {Dimension::H, 100.0}, {Dimension::T, 10.0}})
        d.set(dimension, value);
    section::applyDerivedDimensions(2, d);
    d.set(Dimension::Throat, 5);
    section::ProfileRecord record;
    section::SectionOutline outline;
    ASSERT_EQ(section::computeProfile(d, 2, record, outline), section::statusOk);
    // The leading blank keeps the unit apart from the value before it, and the part after the
    // slash tells the two lines apart.
    const struct {
        const char* language;
        std::u32string surface, perWeight;
    } cases[] = {{"it", U" mq/m", U" mq/kN"}, {"en", U" m²/m", U" m²/kN"}};
    for (const auto& k : cases) {
        closeMessageFile();
        useDeliveredMessages(k.language);
        // One key is enough to leave the panel; the result of showResults is dropped because only
        // the screen counts.
        startPc("Esc");
        ASSERT_TRUE(loadResidentTexts());
        static_cast<void>(design::showResults(record, d, 2));
        ASSERT_FALSE(snapshots().empty());
        const Snapshot& panel = snapshots().back();
        // rows counts from 0, so these are screen rows 12 and 13.
        EXPECT_NE(panel.rows[11].find(k.surface), std::u32string::npos) << k.language;
        EXPECT_NE(panel.rows[12].find(k.perWeight), std::u32string::npos) << k.language;
    }
}

}  // namespace
}  // namespace lomi::shell::testing
