// The built program, run headless as a user would run it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/delivered_drive.h"
#include "tests/support/reference_image.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test has its own scratch folder, which is the program's current directory. The key script,
// the drive, the screen dumps and the captured stdout.txt and stderr.txt are all found under it.
class Program : public ::testing::Test {
protected:
    // The folder exists but is empty, so a test that delivers nothing misses the message file and
    // not the folder.
    void SetUp() override { fs::create_directories(root / "drive" / "varno"); }

    void deliverDrive(const char* language) {
        lomi::test_support::copyDeliveredDrive(root / "drive");
        // Overwriting matters where the delivered drive already brought a varno.msg: copy_file
        // would otherwise throw.
        fs::copy_file(fs::path(LOMI_MESSAGES_DIR) / ("varno-" + std::string(language) + ".msg"),
                      root / "drive" / "varno" / "varno.msg", fs::copy_options::overwrite_existing);
    }

    // Runs lomi with the key script; returns its exit status.
    int run(const std::string& keys) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the program starts.
        std::ofstream(root / "keys.txt") << keys;
        // Script and drive are named relative to the folder, which is why the expected messages
        // say drive/varno and not a full path.
        return lomi::test_support::runHeadless(
            {.program = LOMI_PROGRAM, .folder = root, .keyScript = "keys.txt", .driveRoot = "drive"});
    }

    // A file that was not written gives an empty vector, so callers should assert the size before
    // they index rows.
    std::vector<std::string> lines(const std::string& name) const {
        std::ifstream in(root / name);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // A missing file reads as an empty string, the same as an empty one.
    std::string contents(const std::string& name) const {
        std::ifstream in(root / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay declared before root, which is initialised from it.
    const lomi::test_support::TestDirectory scratch;
    const fs::path root = scratch.path();
};

// The set is searched byte by byte, so the three bytes of the bar are stripped singly and in any
// order. A framed row such as "│  Uscita  │" gives "Uscita", while bytes inside the text stay. A
// label must not itself begin or end with one of these bytes.
std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \xE2\x94\x82");  // blanks and the frame's bar
    if (first == std::string::npos) return "";
    const std::size_t last = line.find_last_not_of(" \xE2\x94\x82");
    return line.substr(first, last - first + 1);
}

TEST_F(Program, WalksBothMenusAndTheUnitScreenThenEndsWithStatusZero) {
    deliverDrive("it");
    // Space ends the title. Three times Up from entry 0 passes 7 and 6 and stops on 5, the length
    // unit. Each return to the main menu starts on entry 0 again, so a single Up then reaches the
    // exit.
    ASSERT_EQ(run("Space text main.txt Down Down Enter text catalogue.txt Up Enter "
                  "Up Up Up Enter Up text units.txt Enter text back.txt Up Enter"),
              0)
        << contents("stderr.txt");
    EXPECT_EQ(contents("stdout.txt"), "");

    const auto main = lines("main.txt");
    ASSERT_EQ(main.size(), 25u);
    EXPECT_EQ(main[0].rfind("\xE2\x94\x8C", 0), 0u);  // ┌
    EXPECT_EQ(trimmed(main[1]), "PROGETTO DI PROFILI COMPOSTI SALDATI");
    // Work area row 6 is screen row 11, index 10 here, so main entry k stands at index 10 + k: the
    // check at 16, the exit at 17.
    EXPECT_EQ(trimmed(main[10]), "Progetto di un profilo");
    EXPECT_EQ(trimmed(main[16]), "Verifica della sezione");
    EXPECT_EQ(trimmed(main[17]), "Uscita dal programma");

    const auto catalogue = lines("catalogue.txt");
    EXPECT_EQ(trimmed(catalogue[5]), "Archivio dei profili");
    // The catalogue entries begin two rows lower than those of the main menu, at index 12, and the
    // last of the four is at 15.
    EXPECT_EQ(trimmed(catalogue[12]), "Criteri di ricerca");
    EXPECT_EQ(trimmed(catalogue[15]), "Ritorno al menu principale");

    const auto units = lines("units.txt");
    EXPECT_EQ(trimmed(units[5]), "Unità di misura delle lunghezze");
    EXPECT_EQ(trimmed(units[9]), "Lunghezze espresse in:  yd");

    const auto back = lines("back.txt");
    EXPECT_EQ(trimmed(back[10]), "Progetto di un profilo");
}

TEST_F(Program, TheEnglishMessageFileGivesEnglishScreens) {
    deliverDrive("en");
    // The same program and keys as for Italian; only the message file on the drive differs, so the
    // labels must come from it.
    ASSERT_EQ(run("Space text main.txt Up Enter"), 0) << contents("stderr.txt");
    const auto main = lines("main.txt");
    ASSERT_EQ(main.size(), 25u);
    EXPECT_EQ(trimmed(main[10]), "Design a profile");
    EXPECT_EQ(trimmed(main[16]), "Check the section");
    EXPECT_EQ(trimmed(main[17]), "Leave the program");
}

// A drive folder that holds nothing: the message file is missed before the
// fonts, and standard error says where it was looked for and what to do.
TEST_F(Program, AnEmptyDriveNamesTheMissingMessageFileFirst) {
    // Undoes what SetUp created, so that the folder itself is missing too and the hint about
    // copying it applies.
    fs::remove_all(root / "drive" / "varno");
    ASSERT_TRUE(fs::is_empty(root / "drive"));
    EXPECT_EQ(run("Space Up Enter"), 1);
    // Standard output carries only this one line; the path and the remedy go to standard error.
    EXPECT_EQ(contents("stdout.txt"), "Error opening message file. Program aborted.\n");
    const std::string err = contents("stderr.txt");
    EXPECT_NE(err.find("no message file at drive/varno/varno.msg\n"), std::string::npos) << err;
    // The build tree's own delivered data is what to copy.
    EXPECT_NE(err.find("lomi: LOMI_DRIVE names drive, which holds no folder varno: copy " +
                       (lomi::test_support::deliveredDriveRoot() / "varno").string() +
                       " to drive/varno, or unset LOMI_DRIVE to use the default "
                       "drive\n"),
              std::string::npos)
        << err;
}

TEST_F(Program, AMissingMessageFileStopsWithStatusOne) {
    // With fonts in place, the message file is the only thing that can stop the program here.
    lomi::test_support::copyDeliveredFonts(root / "drive");
    EXPECT_EQ(run("Space Up Enter"), 1);
    EXPECT_EQ(contents("stdout.txt"), "Error opening message file. Program aborted.\n");
}

TEST_F(Program, OpensWithTheTitleScreen) {
    deliverDrive("it");
    // The picture is taken before Space ends the title; the remaining keys only leave by the exit
    // entry.
    ASSERT_EQ(run("shot title.png Space Up Enter"), 0) << contents("stderr.txt");
    EXPECT_TRUE(lomi::test_support::pictureMatchesReference(root / "title.png",
                                                            lomi::test_support::referencePicture("title.png")));
}

TEST_F(Program, AnExtendedKeyEndsTheTitleWithoutReachingTheMenu) {
    // Had Down reached the menu, Up would come back to the design entry and
    // Enter open it; read on the title, Up wraps round to the exit entry.
    deliverDrive("it");
    EXPECT_EQ(run("Down Up Enter"), 0) << contents("stderr.txt");
}

TEST_F(Program, FontsOfTheCurrentDirectoryServeWhenTheDriveHasNone) {
    deliverDrive("it");
    // The fonts are moved, not copied, so the drive has none left and a successful run proves the
    // current directory was searched.
    for (const auto& font : fs::directory_iterator(root / "drive" / "varno" / "fonts"))
        fs::rename(font.path(), root / font.path().filename());
    EXPECT_EQ(run("Space Up Enter"), 0) << contents("stdout.txt");
}

TEST_F(Program, WithoutUsableFontsTheTitleStopsWithStatusOne) {
    struct Case {
        const char* what;
        const char* fontInCurrentDirectory;  // from fonts-wine, or none
        const char* message;
    };
    // The order matters: the second case leaves COURE.FON in the current directory, where the
    // first needs no font at all.
    const Case cases[] = {
        {"no font file", nullptr, "Non si trovano i file di font. Copiarli nel direttorio corrente"},
        {"fonts of another face", "coure.fon", "Errore: non si riesce a fissare il font. Manca il file .FON"},
    };
    deliverDrive("it");
    // With the drive's fonts gone, each case is decided by the current directory alone.
    fs::remove_all(root / "drive" / "varno" / "fonts");
    for (const Case& c : cases) {
        if (c.fontInCurrentDirectory)
            fs::copy_file(fs::path(LOMI_WINE_FONTS) / c.fontInCurrentDirectory, root / "COURE.FON");
        EXPECT_EQ(run("Space Up Enter"), 1) << c.what;
        // Compared whole and without a line end, unlike the message file's error, which ends in
        // one.
        EXPECT_EQ(contents("stdout.txt"), c.message) << c.what;
    }
}

// Without any font file standard error names both folders searched, in the
// language of the message file.
TEST_F(Program, WithoutFontFilesStandardErrorNamesTheFoldersSearched) {
    // Each expected text ends in a blank, so that the folder's path must follow directly after it.
    const struct {
        const char* language;
        const char* said;
    } cases[] = {
        {"it", "lomi: nessun file di font raster (*.FON) nel direttorio corrente "},
        {"en", "lomi: no raster font file (*.FON) in the current directory "},
    };
    for (const auto& c : cases) {
        // The round before left its own message file and no fonts; each language starts from a
        // fresh delivery.
        fs::remove_all(root / "drive" / "varno");
        deliverDrive(c.language);
        fs::remove_all(root / "drive" / "varno" / "fonts");
        EXPECT_EQ(run("Space Up Enter"), 1) << c.language;
        const std::string err = contents("stderr.txt");
        const std::size_t said = err.find(c.said);
        // Asserted, since the checks below use this position as their starting point.
        ASSERT_NE(said, std::string::npos) << c.language << ": " << err;
        // The path must start exactly where the sentence ends. It is made canonical because the
        // scratch folder may be reached through a symbolic link, while the program prints the
        // resolved directory.
        EXPECT_EQ(err.find(fs::canonical(root).string() + " ", said), said + std::strlen(c.said)) << err;
        // Searched from the sentence onwards, so an earlier mention of the folder does not count.
        EXPECT_NE(err.find(" drive/varno/fonts\n", said), std::string::npos) << err;
        EXPECT_NE(err.find("LOMI_DRIVE"), std::string::npos) << err;
    }
}

}  // namespace
