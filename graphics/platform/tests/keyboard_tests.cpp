// Key scripts, the headless keyboard, platform settings and a scripted run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/platform/dos_files.h"
#include "graphics/platform/key_script.h"
#include "graphics/platform/pc.h"
#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

// Flattens the steps into pairs of character and scan code. The borders between steps are lost, so
// grouping has a test of its own below.
std::vector<std::pair<int, int>> keysOf(const std::vector<ScriptStep>& steps) {
    std::vector<std::pair<int, int>> keys;
    for (const ScriptStep& step : steps)
        for (const Key& key : step.keys) keys.emplace_back(key.character, key.scan);
    return keys;
}

// The arrow and editing keys give character 0xE0 and their keypad twins 0 with the same scan code,
// so programs can tell Up from KpUp.
TEST(KeyScript, TokensGiveBiosKeys) {
    using Keys = std::vector<std::pair<int, int>>;
    // A "#" starts a comment even right after a token, as in Tab#Esc, but is an ordinary character
    // inside a string. The letter è becomes its code page 437 byte 0x8A with scan code 0.
    const struct {
        const char* script;
        Keys keys;
    } cases[] = {
        {"Enter Esc Tab ShiftTab Backspace Space",
         {{13, 0x1C}, {27, 0x01}, {9, 0x0F}, {0, 0x0F}, {8, 0x0E}, {32, 0x39}}},
        {"Up Down Left Right PgUp PgDn Home End Ins Del",
         {{0xE0, 0x48},
          {0xE0, 0x50},
          {0xE0, 0x4B},
          {0xE0, 0x4D},
          {0xE0, 0x49},
          {0xE0, 0x51},
          {0xE0, 0x47},
          {0xE0, 0x4F},
          {0xE0, 0x52},
          {0xE0, 0x53}}},
        {"KpUp KpDown KpLeft KpRight KpPgUp KpPgDn",
         {{0, 0x48}, {0, 0x50}, {0, 0x4B}, {0, 0x4D}, {0, 0x49}, {0, 0x51}}},
        {"F1 F5 F10", {{0, 0x3B}, {0, 0x3F}, {0, 0x44}}},
        {R"("a\"B\\ 1")", {{'a', 0x1E}, {'"', 0x28}, {'B', 0x30}, {'\\', 0x2B}, {' ', 0x39}, {'1', 0x02}}},
        {"key:65,0x1E key:0xE0,72 key:0,0", {{65, 0x1E}, {0xE0, 72}, {0, 0}}},
        {"Enter # Esc \"quoted\" {\n\tTab#Esc\n", {{13, 0x1C}, {9, 0x0F}}},
        {"\"è#\"", {{0x8A, 0}, {'#', 0x04}}},
        {"{Down Down}Enter", {{0xE0, 0x50}, {0xE0, 0x50}, {13, 0x1C}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(parseKeyScript(c.script, steps, error)) << c.script << ": " << error;
        EXPECT_EQ(keysOf(steps), c.keys) << c.script;
    }
}

// The five steps are a, b, the group, the shot and the text dump. The group counts four keys:
// Down, x, y and Enter.
TEST(KeyScript, GroupsAndSavesAreSteps) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseKeyScript("\"ab\" { Down \"xy\" Enter } shot \"my shot.png\" text out.txt", steps, error));
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].keys.size(), 1u);  // text is typed one key at a time
    EXPECT_EQ(steps[2].keys.size(), 4u);  // a group at once
    EXPECT_EQ(steps[3].kind, ScriptStep::Kind::Shot);
    EXPECT_EQ(steps[3].file, "my shot.png");
    EXPECT_EQ(steps[4].kind, ScriptStep::Kind::Text);
    EXPECT_EQ(steps[4].file, "out.txt");
}

TEST(KeyScript, ErrorsNameTheLineAndTheToken) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"Enter\n# fine\n  Dwn Esc", "line 3: unknown token \"Dwn\""},
        {"enter", "line 1: unknown token \"enter\""},
        {"Enter\n\"abc\nEsc", "line 2: unterminated string"},
        {R"("a\n")", "line 1: unknown escape"},
        {"key:300,1", "line 1: bad key \"key:300,1\""},
        {"key:65", "line 1: bad key"},
        {"\n{ Enter", "line 2: \"{\" without \"}\""},
        {"Enter }", "line 1: \"}\" without \"{\""},
        {"{ { Enter } }", "line 1: \"{\" inside a group"},
        {"Esc shot", "line 1: \"shot\" needs a file name"},
        {"{ text a.txt }", "line 1: \"text\" inside a group"},
        {"\"\xCE\xB2\"", "line 1: character U+03B2 cannot be typed"},
        {"Enter\n\"a\xC0\xAF\"", "line 2: string is not valid UTF-8"},  // an overlong slash
    };
    for (const auto& c : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseKeyScript(c.script, steps, error)) << c.script;
        // Only the start of the message is compared, so a row may leave out the rest, as the one
        // for key:65 does.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " gave: " << error;
    }
}

// EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
// void.
std::unique_ptr<Pc> scripted(const std::string& script) {
    auto screen = makeHeadlessPc({script});
    EXPECT_TRUE(screen);
    return screen;
}

// Two rules meet here: readKey takes the next script key at once, while keyAvailable reports one
// only at its third look in a row that finds nothing.
TEST(HeadlessKeyboard, AKeyIsTypedAtAWaitOrAfterThreeEmptyLooks) {
    auto screen = scripted("Enter Esc { Down Down Enter } Tab");
    EXPECT_FALSE(screen->keyAvailable());
    EXPECT_FALSE(screen->keyAvailable());
    EXPECT_TRUE(screen->keyAvailable());  // the third look finds the key
    EXPECT_EQ(screen->readKey().character, 13);

    // Discarding pending keys before a wait never eats a script key.
    while (screen->keyAvailable()) screen->readKey();
    // The discarding loop above made a single empty look, so Esc was still hidden from it and is
    // delivered by this wait.
    EXPECT_EQ(screen->readKey().character, 27);

    // A group arrives at once, so the discarding after a key throws the rest away.
    EXPECT_EQ(screen->readKey().scan, 0x50);
    // The first Down was read alone; the second Down and Enter of its group are already pending,
    // so no empty looks are needed.
    EXPECT_TRUE(screen->keyAvailable());
    while (screen->keyAvailable()) screen->readKey();
    // The loop threw away the second Down and Enter, and Tab, a step of its own, survived.
    EXPECT_EQ(screen->readKey().character, 9);
}

// A key whose character is 0xE0 or 0 takes two reads: first that character, then the scan code.
TEST(HeadlessKeyboard, ExtendedKeysReadAsTwoCharacters) {
    auto screen = scripted("Up KpUp \"a\"");
    EXPECT_EQ(screen->readCharNoEcho(), 0xE0);
    // The second half of Up counts as a pending key at the first look.
    EXPECT_TRUE(screen->keyAvailable());
    EXPECT_EQ(screen->readCharNoEcho(), 0x48);
    EXPECT_EQ(screen->readCharNoEcho(), 0);
    // KpUp has given its 0, so readKey hands over the scan code as a character instead of moving
    // on to the next key.
    EXPECT_EQ(screen->readKey().character, 0x48);  // the rest, when read as a key
    EXPECT_EQ(screen->readCharNoEcho(), 'a');
}

TEST(HeadlessKeyboard, ExhaustedScriptEndsWithStatus4) {
    auto screen = scripted("Enter");
    screen->readKey();
    // The exit happens in a child process, so the test goes on afterwards.
    EXPECT_EXIT(screen->readKey(), ::testing::ExitedWithCode(4), "key script exhausted");
    auto polling = scripted("");
    // With no key to offer, the polling loop can end only by the program's exit. This keeps a
    // program that merely polls from running for ever on a finished script.
    EXPECT_EXIT(while (!polling->keyAvailable()){}, ::testing::ExitedWithCode(4), "key script exhausted");
}

// Reads the file byte for byte; one that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shot and the dump stand between Enter and Esc in the script, but are taken at the wait that
// delivers Esc, when the screen shows everything drawn in answer to Enter.
TEST(HeadlessKeyboard, ShotsAndDumpsAreTakenWhenTheProgramNextWaits) {
    const test_support::TestDirectory dir;
    const auto png = dir / "wait_shot.png", txt = dir / "wait_text.txt";
    auto screen = scripted("Enter shot \"" + png.string() + "\" text \"" + txt.string() + "\" Esc");
    screen->outText("before");
    EXPECT_EQ(screen->readKey().character, 13);
    screen->outText(" after");
    EXPECT_FALSE(std::filesystem::exists(txt));  // not yet: the program is still drawing
    EXPECT_EQ(screen->readKey().character, 27);
    // The 13 characters are the 12 of "before after" and a line end, so the blanks that fill the
    // rest of the screen row are not written.
    EXPECT_EQ(readFile(txt).substr(0, 13), "before after\n");
    EXPECT_TRUE(std::filesystem::exists(png));

    ::testing::internal::CaptureStderr();
    auto unwritable = scripted("shot /nonexistent-folder/a.png Enter");
    EXPECT_EQ(unwritable->readKey().character, 13);  // the run goes on
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot write screenshot"), std::string::npos);
}

TEST(HeadlessDevices, ClockAndSpeakerNeverWait) {
    auto screen = scripted("");
    const std::uint32_t start = screen->clockMilliseconds();
    screen->tone(150, 200);
    // The tone moves the PC's clock on by at least its 200 ms. The unsigned difference stays right
    // even if the counter wraps between the two readings.
    EXPECT_GE(screen->clockMilliseconds() - start, 200u);
    const Date today = screen->date();
    EXPECT_GE(today.year, 2024);
    EXPECT_LE(screen->time().hours, 23);
    EXPECT_EQ(screen->printerStatus(0) & printer::notBusy, 0);  // unconnected: not ready
}

// Settings are read in a child process, as at the start of a run.
void startWith(const std::vector<std::pair<const char*, std::string>>& settings) {
    // Settings in the environment of whoever runs the tests must not leak in, so these are cleared
    // first.
    for (const char* name : {"LOMI_VIDEO", "LOMI_KEYS", "LOMI_DRIVE", "LOMI_ADAPTER", "LOMI_LPT1", "LOMI_LPT2",
                             "LOMI_LPT3", "LOMI_SCALE", "LOMI_CLOCK"})
        unsetenv(name);
    // Headless is set before the loop, so a row that tests LOMI_VIDEO itself can overwrite it.
    setenv("LOMI_VIDEO", "headless", 1);
    for (const auto& [name, value] : settings) setenv(name, value.c_str(), 1);
    installPc(nullptr);
    // A start with good settings and no key script ends here with status 4, which tells it from a
    // refusal with status 2.
    pc().readKey();
}

TEST(Settings, BadValuesStopWithStatus2) {
    const test_support::TestDirectory dir;
    const auto script = dir / "bad_script.keys";
    std::ofstream(script) << "Enter\n\n  Esc Entr\n";
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // this row would hang if the kind of file were not checked first.
    const auto fifo = dir / "keys.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto large = dir / "large.keys";
    std::ofstream(large).close();
    // One byte more than 4 MiB, that is 4194305 bytes. Resizing sets the length without writing
    // the data.
    std::filesystem::resize_file(large, (4u << 20) + 1);
    const struct {
        const char* name;
        std::string value;
        const char* message;
    } cases[] = {
        {"LOMI_VIDEO", "tv", "LOMI_VIDEO must be"},
        {"LOMI_ADAPTER", "svga", "LOMI_ADAPTER \"svga\""},
        {"LOMI_SCALE", "2x", "LOMI_SCALE \"2x\""},
        {"LOMI_DRIVE", "/nonexistent-drive", "LOMI_DRIVE \"/nonexistent-drive\" is not a directory"},
        {"LOMI_LPT2", "printer", "LOMI_LPT2"},
        {"LOMI_KEYS", "/nonexistent.keys", "cannot read key script"},
        {"LOMI_KEYS", script.string(), "line 3: unknown token \"Entr\""},
        {"LOMI_KEYS", "/dev/zero", "\"/dev/zero\" is not a regular file"},
        {"LOMI_KEYS", fifo.string(), "is not a regular file"},
        {"LOMI_KEYS", dir.path().string(), "is not a regular file"},
        {"LOMI_KEYS", large.string(), "is larger than 4 MiB"},
        {"LOMI_CLOCK", "2026-02-29T10:00:00", "LOMI_CLOCK \"2026-02-29T10:00:00\" is not a date and time"},
    };
    // Each row runs in its own child process, so its environment changes do not reach the next.
    // The message is a pattern searched for in what the child writes to stderr.
    for (const auto& c : cases)
        EXPECT_EXIT(startWith({{c.name, c.value}}), ::testing::ExitedWithCode(2), c.message) << c.name;
    // The counter-check: good values for three of these settings get past the start, and the run
    // ends only for want of keys.
    EXPECT_EXIT(startWith({{"LOMI_ADAPTER", "cga"}, {"LOMI_SCALE", "3"}, {"LOMI_DRIVE", dir.path().string()}}),
                ::testing::ExitedWithCode(4), "key script exhausted");
}

// The format is exact, down to two-digit fields and the T in the middle. The date must exist, so
// 29 February passes in 2024 but not in 2023, and the year must lie between 1980 and 2099.
TEST(Settings, ClockTakesOnlyARealInstantOfTheDosYears) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2024-02-29T23:59:59", true},  {"1980-01-01T00:00:00", true},
        {"2099-12-31T23:59:59", true},  {"2023-02-29T00:00:00", false},
        {"2026-13-01T00:00:00", false}, {"2026-04-31T00:00:00", false},
        {"2026-03-05T24:00:00", false}, {"2026-03-05T09:60:00", false},
        {"2026-03-05T09:04:60", false}, {"2026-3-5T9:4:7", false},
        {"2026-03-05 09:04:07", false}, {"2026-03-05T09:04:07Z", false},
        {"+026-03-05T09:04:07", false}, {"1979-12-31T23:59:59", false},
        {"2100-01-01T00:00:00", false}, {"", false},
    };
    for (const auto& c : cases) {
        // 1999 appears in none of the texts, so finding it afterwards shows that a refused text
        // did not change the year.
        DateTime parsed{{9, 9, 1999}, {9, 9, 9}};
        EXPECT_EQ(parseDateTime(c.text, parsed), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(parsed.date.year, 1999) << "a refused text leaves the value: " << c.text;
        }
    }
}

// The set instant is where the PC's clock starts; it runs on with the PC's
// millisecond clock, across the end of a day and of a year.
TEST(Settings, ClockStartsFromTheSetting) {
    // A tone of 1500 ms takes the clock from 23:59:59 to half a second past midnight, so the
    // seconds read 0 with some room for the time the test itself takes. The clock may run into
    // 2100, though the setting does not accept that year. Exit code 1 means a wrong start, 2 a
    // clock that did not run on.
    EXPECT_EXIT(
        {
            setenv("LOMI_CLOCK", "2099-12-31T23:59:59", 1);
            setenv("LOMI_VIDEO", "headless", 1);
            installPc(nullptr);
            const Date start = pc().date();
            const Time startTime = pc().time();
            const bool startsThere = start.day == 31 && start.month == 12 && start.year == 2099 &&
                                     startTime.hours == 23 && startTime.minutes == 59 && startTime.seconds == 59;
            pc().tone(440, 1500);
            const DateTime later = pc().dateTime();
            const bool runsOn = later.date.day == 1 && later.date.month == 1 && later.date.year == 2100 &&
                                later.time.hours == 0 && later.time.minutes == 0 && later.time.seconds == 0;
            std::_Exit(startsThere ? (runsOn ? 0 : 2) : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Settings, DriveRootComesFromTheSetting) {
    const test_support::TestDirectory root;
    // The DOS path starts at the drive's root, so its leading backslash becomes the folder from
    // LOMI_DRIVE. The child also checks that the free function drive() gives the same object as
    // the installed PC.
    EXPECT_EXIT(
        {
            setenv("LOMI_DRIVE", root.path().c_str(), 1);
            setenv("LOMI_VIDEO", "headless", 1);
            installPc(nullptr);
            const bool inside = pc().hostPath("\\varno\\p2.shp") == root / "varno" / "p2.shp";
            std::_Exit(inside && &drive() == &pc().drive() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The demonstration program, run headless with a key script, writes its
// screenshots and text dumps and ends when the script is exhausted, or
// normally when the script has all the keys it waits for.
TEST(ScriptedRun, DemoWritesPngAndTextDump) {
    const test_support::TestDirectory scratch;
    const auto& dir = scratch.path();
    // The second shot and dump have no key after them. They are taken at the wait that follows
    // Space, and that wait then finds the script exhausted, so the files exist although the run
    // ends with status 4.
    std::ofstream(dir / "run.keys") << "shot text.png  text text.txt  Space\n"
                                       "shot graphics.png text graphics.txt\n";
    // The run starts inside the scratch folder, so the relative names in the script and the
    // redirected stderr end up there.
    const std::string command =
        "cd '" + dir.string() + "' && LOMI_VIDEO=headless LOMI_KEYS=run.keys '" + LOMI_PLATFORM_DEMO + "' 2>stderr.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code can be read only after a normal exit is
    // established.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_EQ(readFile(dir / "stderr.txt"), "key script exhausted\n");
    const std::string text = readFile(dir / "text.txt");
    // The box corner takes three bytes in UTF-8, hence a substring of length 3 for one character.
    EXPECT_EQ(text.substr(0, 3), "┌");
    EXPECT_NE(text.find("α = 0.21   Ω = 42 kg/m"), std::string::npos);
    EXPECT_NE(readFile(dir / "graphics.txt").find("Graphics mode 18: 640 x 480, 16 colours."), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(dir / "text.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(dir / "graphics.png"), 1000u);

    // Opening the script again empties it first. Space and Enter are all the keys the
    // demonstration waits for, so it now ends by itself with status 0.
    std::ofstream(dir / "run.keys") << "Space Enter";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The window's libraries come in a module the program opens only for a
// window: a headless run loads neither the module nor SDL.
TEST(WindowModule, AHeadlessRunLoadsNoWindowLibrary) {
    const test_support::TestDirectory scratch;
    const auto& dir = scratch.path();
    std::ofstream(dir / "run.keys") << "Space Enter";
    // LD_DEBUG=files makes the glibc loader write each library it opens to stderr, including those
    // opened with dlopen during the run.
    const std::string command = "cd '" + dir.string() + "' && LOMI_VIDEO=headless LOMI_KEYS=run.keys LD_DEBUG=files '" +
                                LOMI_PLATFORM_DEMO + "' >/dev/null 2>loaded.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string loaded = readFile(dir / "loaded.txt");
    // libc is loaded in any case, so finding it shows that the trace was written. Without this
    // check an empty trace would pass the two tests for absence below.
    EXPECT_NE(loaded.find("libc.so"), std::string::npos) << "the loader's trace names the libraries it opens";
    EXPECT_EQ(loaded.find("SDL"), std::string::npos);
    EXPECT_EQ(loaded.find("lomi-window"), std::string::npos);
}

// The module is looked for next to the program, then in ../lib/lomi beside
// its folder, and nowhere else; without it a window is a bad setting
// (status 2). Here no display is reachable, so a module found fails in SDL.
TEST(WindowModule, IsFoundBesideTheProgramOnly) {
    namespace fs = std::filesystem;
    struct Case {
        const char* where;  // of the module, from the scratch folder; the program is in bin/
        bool found;
    };
    // The program starts in work, so the last row puts the module into the current directory,
    // where it must not be found. The empty string means that no module is placed at all.
    const Case cases[] = {
        {"", false}, {"bin", true}, {"lib/lomi", true}, {"work", false},  // the current directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const test_support::TestDirectory scratch;
        const auto& dir = scratch.path();
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "work");
        fs::copy_file(LOMI_PLATFORM_DEMO, dir / "bin" / "demo");
        if (*c.where) {
            fs::create_directories(dir / c.where);
            fs::copy_file(LOMI_WINDOW_MODULE, dir / c.where / "lomi-window.so");
        }
        // Both display variables are removed and SDL is held to X11, so that opening a window
        // fails even on a desktop.
        const std::string command = "cd '" + (dir / "work").string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 LOMI_VIDEO=window '" +
                                    (dir / "bin" / "demo").string() + "' >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // The status is 2 whether the module is missing or SDL fails, so only the message can tell
        // the two apart.
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string said = readFile(dir / "work" / "stderr.txt");
        EXPECT_EQ(said.rfind("lomi: cannot open the window (", 0), 0u) << said;
        const std::string missing = "no window module lomi-window.so in " + (dir / "bin").string() + " or " +
                                    (dir / "lib" / "lomi").string() + ")";
        // The text that names the two searched folders must appear exactly when the row expects no
        // module to be found.
        EXPECT_EQ(said.find(missing) != std::string::npos, !c.found) << said;
        EXPECT_NE(said.find("LOMI_VIDEO=headless runs without one"), std::string::npos) << said;
        EXPECT_EQ(readFile(dir / "work" / "stdout.txt"), "");
    }
}

}  // namespace
}  // namespace lomi::platform
