/*
 * Checks how the drive folder is first made: which language it gets, how the delivered files are
 * copied into it, and what advice the user reads when it is unusable. driveLanguage takes its
 * environment through a function, so the language tests never touch the real one. The tests of
 * setUpDrive share a fixture that builds a small delivered folder in a scratch directory, and they
 * compare file contents to see which message file won. The advice tests need only a DriveFacts
 * value and a folder with or without varno. The two tables of cases become parameterised tests,
 * one named test for each row.
 */
#include "graphics/platform/drive_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

namespace fs = std::filesystem;

// One environment and the answer expected from it. The name becomes part of the test's name, so it
// may hold only letters and digits.
struct LocaleCase {
    std::string name;
    std::map<std::string, std::string> environment;
    std::string code;
    // The reason repeats the deciding variable with its value, such as LANG=it_CH, or says that no
    // locale is set.
    std::string reason;
};

class FirstRunLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(FirstRunLanguage, FollowsLomiLangThenTheFirstLocaleSet) {
    const LocaleCase& c = GetParam();
    std::string error;
    const auto language = driveLanguage(
        [&](const char* name) {
            // A variable absent from the map reads as an empty string, so the lookup has no
            // separate answer for unset.
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string() : found->second;
        },
        error);
    ASSERT_TRUE(language) << error;
    EXPECT_EQ(language->code, c.code);
    EXPECT_EQ(language->reason, c.reason);
}

// The rows fix the order LOMI_LANG, LC_ALL, LC_MESSAGES, LANG: the first one that is not empty
// decides alone. With LC_ALL=C and LANG=it_IT.UTF-8 the answer is English, because the search
// stops at C and does not go on to look for Italian.
INSTANTIATE_TEST_SUITE_P(
    DriveSetup, FirstRunLanguage,
    ::testing::Values(
        LocaleCase{"NothingSetIsEnglish", {}, "en", "no locale set"},
        LocaleCase{"ItalianLang", {{"LANG", "it_IT.UTF-8"}}, "it", "LANG=it_IT.UTF-8"},
        LocaleCase{"SwissItalian", {{"LANG", "it_CH"}}, "it", "LANG=it_CH"},
        LocaleCase{"OtherLocalesAreEnglish", {{"LANG", "de_DE.UTF-8"}}, "en", "LANG=de_DE.UTF-8"},
        LocaleCase{"CLocaleIsEnglish", {{"LANG", "C.UTF-8"}}, "en", "LANG=C.UTF-8"},
        LocaleCase{"LcMessagesBeforeLang",
                   {{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}},
                   "it",
                   "LC_MESSAGES=it_IT.UTF-8"},
        LocaleCase{"LcAllBeforeEverything",
                   {{"LC_ALL", "C"}, {"LC_MESSAGES", "it_IT.UTF-8"}, {"LANG", "it_IT.UTF-8"}},
                   "en",
                   "LC_ALL=C"},
        LocaleCase{"EmptyCountsAsUnset", {{"LC_ALL", ""}, {"LANG", "it_IT"}}, "it", "LANG=it_IT"},
        LocaleCase{"LomiLangChoosesItalian", {{"LOMI_LANG", "it"}, {"LC_ALL", "C"}}, "it", "LOMI_LANG=it"},
        LocaleCase{"LomiLangChoosesEnglish", {{"LOMI_LANG", "en"}, {"LANG", "it_IT"}}, "en", "LOMI_LANG=en"}),
    [](const auto& info) { return info.param.name; });

// An unknown locale falls back to English, but LOMI_LANG is an explicit choice, so a value other
// than the two is an error that quotes it.
TEST(DriveSetup, AnotherLomiLangIsRefused) {
    std::string error;
    EXPECT_FALSE(driveLanguage([](const char* name) { return std::string(name) == "LOMI_LANG" ? "fr" : ""; }, error));
    EXPECT_EQ(error, "LOMI_LANG must be \"it\" or \"en\", not \"fr\"");
}

// A file that cannot be opened gives an empty string, which differs from each text the fixture
// writes.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The member order matters: delivered and root are built from scratch, so scratch must be declared
// first. The constructor body runs after all three exist.
class NewDrive : public ::testing::Test {
protected:
    NewDrive() {
        fs::create_directories(delivered);
        // Each file has its own text, so the content of a copied varno.msg tells which delivered
        // file it came from.
        for (const auto& [name, text] : {std::pair{"varno.msg", "default"},
                                         {"varno-it.msg", "italiano"},
                                         {"varno-en.msg", "english"},
                                         {"p2.shp", "catalogue"}})
            std::ofstream(delivered / name, std::ios::binary) << text;
    }
    const test_support::TestDirectory scratch;
    const fs::path delivered = scratch / "share" / "lomi";
    // Neither root nor the folder above it is created here, so setUpDrive has to make both.
    const fs::path root = scratch / "home" / "lomi";
};

// The drive gets the message file of its language and keeps both languages
// beside it, so that it can be switched by hand later.
TEST_F(NewDrive, GetsTheMessageFileOfItsLanguage) {
    for (const char* code : {"it", "en"}) {
        // The second language needs the root gone again, since an existing drive would be left as
        // it is.
        fs::remove_all(root);
        bool made = false;
        std::string error;
        ASSERT_TRUE(setUpDrive(root, delivered, code, made, error)) << error;
        EXPECT_TRUE(made);
        // The drive's varno.msg comes from the file of the chosen language and not from the
        // delivered varno.msg, whose text is "default".
        EXPECT_EQ(contents(root / "varno" / "varno.msg"), std::string(code) == "it" ? "italiano" : "english");
        EXPECT_EQ(contents(root / "varno" / "varno-en.msg"), "english");
        EXPECT_EQ(contents(root / "varno" / "p2.shp"), "catalogue");
    }
}

TEST_F(NewDrive, AnExistingDriveKeepsItsLanguage) {
    bool made = false;
    std::string error;
    ASSERT_TRUE(setUpDrive(root, delivered, "it", made, error)) << error;
    // made is still true from the first call, so the check below also shows that setUpDrive resets
    // it when it finds the drive in place.
    ASSERT_TRUE(setUpDrive(root, delivered, "en", made, error)) << error;
    EXPECT_FALSE(made);
    EXPECT_EQ(contents(root / "varno" / "varno.msg"), "italiano");
}

// A drive that cannot be made says why, naming what it could not make, and
// leaves neither the drive nor its part-made copy beside it.
TEST_F(NewDrive, AFailedSetUpSaysWhyAndLeavesNothing) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string says;
    };
    // The order of the rows matters: the second deletes the delivered data, and nothing puts it
    // back for a later row.
    const Case cases[] = {
        {"a file where the folder above must be",
         [&] { std::ofstream(scratch / "home", std::ios::binary) << "in the way"; },
         "cannot make " + (scratch / "home").string() + ": "},
        {"the delivered data missing", [&] { fs::remove_all(delivered); },
         "cannot set up the drive " + root.string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This clears whatever the row before left at home, be it the plain file or a folder.
        fs::remove_all(scratch / "home");
        c.prepare();
        // Starts as true, so the false expected below must come from setUpDrive itself.
        bool made = true;
        std::string error;
        EXPECT_FALSE(setUpDrive(root, delivered, "it", made, error));
        EXPECT_FALSE(made);
        // rfind with position 0 asks whether the message starts with the text. The size check then
        // demands that something follows the colon, without fixing the wording of the system's
        // reason.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
        EXPECT_GT(error.size(), c.says.size()) << "no reason given";
        EXPECT_FALSE(fs::exists(root));
        // In the first row home is a file, and a folder above the root may also be missing. With
        // an error code the iterator is then simply at its end instead of throwing, and the loop
        // has nothing to check.
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(root.parent_path(), none))
            EXPECT_EQ(entry.path().filename().string().find("lomi.setup-"), std::string::npos) << entry.path();
    }
}

// The delivered varno.msg is the fallback, so a missing language file does not make the set-up
// fail.
TEST_F(NewDrive, WithoutTheLanguageFilesTakesTheDeliveredOne) {
    fs::remove(delivered / "varno-it.msg");
    bool made = false;
    std::string error;
    ASSERT_TRUE(setUpDrive(root, delivered, "it", made, error)) << error;
    EXPECT_EQ(contents(root / "varno" / "varno.msg"), "default");
}

// What is known about a start, and the exact advice for it. The four flags stand in the order in
// which the table gives them.
struct AdviceCase {
    std::string name;
    bool chosenByLomiDrive;
    bool delivered;
    bool buildTree;
    // Tells a drive that lacks its whole data folder from one that lacks a single file in it.
    bool varnoExists;
    std::string advice;  // "@" stands for the scratch folder
};

class Advice : public ::testing::TestWithParam<AdviceCase> {};

// The advice names what this program can copy from where, never a script of
// a build tree to an installation.
TEST_P(Advice, FitsHowTheProgramWasStarted) {
    const AdviceCase& c = GetParam();
    const test_support::TestDirectory scratch;
    const fs::path root = scratch / "drive";
    // The root exists in both cases; only the folder varno inside it depends on the row.
    fs::create_directories(c.varnoExists ? root / "varno" : root);
    const DriveFacts facts{.root = root,
                           .chosenByLomiDrive = c.chosenByLomiDrive,
                           .delivered = c.delivered ? std::optional(scratch / "share" / "lomi") : std::nullopt,
                           .buildTree = c.buildTree};
    // The scratch path changes with each run, so it is filled in here. Each pass replaces one "@"
    // and searches again from the front, so the path itself must contain none.
    std::string expected = c.advice;
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
        expected.replace(at, 1, scratch.path().string());
    EXPECT_EQ(driveAdvice(facts, "varno.msg", false), expected);
    // With the last argument true the wording is left open, and the test asks only for some
    // advice.
    EXPECT_FALSE(driveAdvice(facts, "varno.msg", true).empty());
}

// LOMI_DRIVE decides whether unsetting it is offered. For an empty default drive the advice is to
// remove the folder, because setUpDrive leaves an existing one alone. Without delivered data there
// is nothing to copy, so the last two rows point to the build script or to a reinstallation.
INSTANTIATE_TEST_SUITE_P(
    DriveSetup, Advice,
    ::testing::Values(
        AdviceCase{"EmptyLomiDrive", true, true, false, false,
                   "LOMI_DRIVE names @/drive, which holds no folder varno: copy @/share/lomi to @/drive/varno, or "
                   "unset LOMI_DRIVE to use the default drive"},
        AdviceCase{"EmptyDefaultDrive", false, true, false, false,
                   "@/drive holds no folder varno: remove @/drive, and the next run makes the drive from "
                   "@/share/lomi"},
        AdviceCase{"FileMissingFromLomiDrive", true, true, false, true,
                   "copy @/share/lomi/varno.msg into @/drive/varno, or unset LOMI_DRIVE to use the default drive"},
        AdviceCase{"FileMissingFromTheDefaultDrive", false, true, false, true,
                   "copy @/share/lomi/varno.msg into @/drive/varno"},
        AdviceCase{"BuildTreeWithoutItsData", true, false, true, false,
                   "./scripts/build delivers the data files to drive/varno of the build tree; LOMI_DRIVE names "
                   "another drive folder"},
        AdviceCase{"InstallationWithoutItsData", false, false, false, false,
                   "the installation lacks its data files (share/lomi beside its bin folder): reinstall lomi; "
                   "LOMI_DRIVE names another drive folder"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lomi::platform
