/*
 * Checks the message file reader against files that are mostly built in memory, byte by byte, and
 * put on a scratch drive. A case usually writes its file, installs a headless PC on that drive and
 * only then reads, because the first read opens the file and keeps its beginning in memory. To see
 * a replaced file, a case has to close the reader first. Fatal stops end the process, so they run
 * as death tests, with standard output sent to standard error where the pattern can see it. The
 * closing group feeds a table of values to the marker replacement, which needs no drive.
 */
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "graphics/screen_services/message_key.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/tests/text_screen_fixture.h"

namespace lomi::services::testing {
namespace {

using MessageFile = ShellTest;

// The fatal stops write to standard output; death tests look at standard error.
void readWithOutputOnStandardError(int n) {
    ::dup2(2, 1);
    // The text is dropped because the call is expected to end the process; if it returned, the
    // death test would fail.
    readMessage(n);
}

// The bytes 1 to 255 in order, the longest text a one-byte length can state. Among them is 0xA7,
// the key itself, which is stored as 0, so a reader that stopped at a zero byte would cut the text
// short.
std::string allBytes255() {
    std::string text;
    for (int i = 0; i < 255; ++i) text.push_back(static_cast<char>(i + 1));
    return text;
}

TEST_F(MessageFile, ReadsEmptyAndFullLengthTextsExactly) {
    writeMessageFile(messageFileBytes({{1, ""}, {2, allBytes255()}, {3, " a b  "}}));
    startPc("");
    EXPECT_EQ(readMessage(1), "");
    EXPECT_EQ(readMessage(2), allBytes255());
    EXPECT_EQ(readMessage(3), " a b  ");  // only the resident texts are trimmed
}

TEST_F(MessageFile, StaysOpenAfterTheFirstRead) {
    writeMessageFile(messageFileBytes({{1, "uno"}, {2, "due"}}));
    startPc("");
    EXPECT_EQ(readMessage(1), "uno");
    // The second read must not need the path any more: a reader that opened the file for each
    // message would stop here.
    std::filesystem::remove(driveRoot / "varno" / "varno.msg");
    EXPECT_EQ(readMessage(2), "due");
}

TEST_F(MessageFile, IsReadOnceAtTheFirstRequest) {
    writeMessageFile(messageFileBytes({{1, "uno"}, {2, "due"}}));
    startPc("");
    EXPECT_EQ(readMessage(1), "uno");
    // The file changed in place after the first read: the texts come from memory.
    writeMessageFile(messageFileBytes({{1, "one"}, {2, "two"}}));
    EXPECT_EQ(readMessage(2), "due");
    // Drops the held bytes and the length as well as the file, so the next read opens the path
    // again and finds the new texts.
    closeMessageFile();
    EXPECT_EQ(readMessage(2), "two") << "closing forgets what was read";
}

TEST_F(MessageFile, TextsFarIntoALargeFileAreReadFromTheFile) {
    // Message 2's record lies beyond the part of the file kept in memory.
    std::vector<std::uint8_t> bytes = messageFileBytes({{1, "uno"}, {2, "x"}});
    // Beyond the 256 KiB the reader holds, so message 2 has to be fetched by seeking in the open
    // file.
    const std::size_t far = 300 * 1024;
    bytes.resize(far, 0);
    // Message 2's table entry is bytes 4 to 7, lowest byte first: 307200 is 0x4B000, stored as 00
    // B0 04 00.
    for (int k = 0; k < 4; ++k) bytes[4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(far >> 8 * k);
    for (const char ch : std::string("\x07lontano")) bytes.push_back(static_cast<std::uint8_t>(ch));
    // Starts one past the record because the length byte, 7 here, is stored unscrambled.
    for (std::size_t i = far + 1; i < bytes.size(); ++i) bytes[i] ^= messageKey;
    writeMessageFile(bytes);
    startPc("");
    EXPECT_EQ(readMessage(1), "uno");
    EXPECT_EQ(readMessage(2), "lontano");
    // The record still states 7 bytes but only 6 remain. Message 1 lies in the held part and must
    // stay readable.
    bytes.resize(bytes.size() - 1);  // the far text cut short
    closeMessageFile();
    writeMessageFile(bytes);
    EXPECT_EQ(readMessage(1), "uno");
    EXPECT_EXIT(readWithOutputOnStandardError(2), ::testing::ExitedWithCode(1), "Error reading message file");
}

TEST_F(MessageFile, ResidentTextsAreTrimmedCopiesUpToTheAtSign) {
    writeMessageFile(messageFileBytes({
        {300, "Titolo \t\r\n\v\f"},
        {301, ""},
        {302, "    "},
        {303, "x\xFF"},  // 0xFF is a character of its own, not white space
        {304, " @ not the end"},
        {305, "@"},
        {306, "after the end"},
    }));
    startPc("");
    ASSERT_TRUE(loadResidentTexts());
    // Messages 300 to 304. Message 305 ends the loading without being stored, while 304 counts as
    // a text because its first character is a blank.
    ASSERT_EQ(residentTextCount(), 5);
    EXPECT_EQ(residentText(0), "Titolo");
    EXPECT_EQ(residentText(1), "");
    EXPECT_EQ(residentText(2), "");
    EXPECT_EQ(residentText(3), "x\xFF");
    EXPECT_EQ(residentText(4), " @ not the end");
    EXPECT_EQ(residentText(5), "");  // beyond the table
    EXPECT_EQ(residentText(-1), "");
    releaseResidentTexts();
    EXPECT_EQ(residentTextCount(), 0);
}

TEST_F(MessageFile, AMessageBeyondTheTableIsAFatalReadError) {
    // The first text lies at offset 9, after an 8-byte table and one shared empty text; 9 / 4
    // gives 2, the last message number.
    writeMessageFile(messageFileBytes({{1, "uno"}, {2, "due"}}));
    startPc("");
    // Said as a file older than the program, with what to do about it.
    EXPECT_EXIT(readWithOutputOnStandardError(3), ::testing::ExitedWithCode(1),
                "the message file .*varno.msg ends at message 2, before message 3: it is older than the program\n"
                ".*\nError reading message file\\. Program aborted\\.\n$");
    // Numbers below 1 are refused before the table is looked at, so no advice about an older file
    // is expected.
    EXPECT_EXIT(readWithOutputOnStandardError(0), ::testing::ExitedWithCode(1), "Error reading message file");
}

TEST_F(MessageFile, OffsetsAndLengthsOutsideTheFileAreFatalReadErrors) {
    // Message 1 points past the end; message 2's length runs past the end.
    std::vector<std::uint8_t> bytes = messageFileBytes({{1, "abc"}, {2, "defgh"}});
    // With the next line this turns message 1's offset from 9 into 0x7F0000F0. The table length is
    // derived from that same offset, so it becomes huge and message 2 still passes the check on
    // its number.
    bytes[0] = 0xF0;
    bytes[3] = 0x7F;
    // Leaves 3 of the 5 bytes that message 2's length promises.
    bytes.resize(bytes.size() - 2);
    writeMessageFile(bytes);
    startPc("");
    EXPECT_EXIT(readWithOutputOnStandardError(1), ::testing::ExitedWithCode(1), "Error reading message file");
    EXPECT_EXIT(readWithOutputOnStandardError(2), ::testing::ExitedWithCode(1), "Error reading message file");
}

TEST_F(MessageFile, AMissingFileIsNoticedAtTheFirstRead) {
    // No file is written: the drive holds only the empty directory made by the fixture.
    startPc("");
    // Standard error says where the file was looked for and how to install it.
    EXPECT_EXIT(readWithOutputOnStandardError(300), ::testing::ExitedWithCode(1),
                "^lomi: no message file at .*varno.msg\nlomi: .*\n"
                "Error opening message file\\. Program aborted\\.\n$");
}

TEST_F(MessageFile, ResidentTextsWithoutTheEndMarkAreAFatalReadError) {
    std::map<int, std::string> texts;
    // The table reaches 599, so the stop comes from the search limit, after message 365, and not
    // from the table's end. The pattern is therefore anchored at the start: no line about an older
    // file may come before the error.
    for (int n = 300; n < 600; ++n) texts[n] = "testo";
    writeMessageFile(messageFileBytes(texts));
    startPc("");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            static_cast<void>(loadResidentTexts());
        },
        ::testing::ExitedWithCode(1), "^Error reading message file\\. Program aborted\\.\n$");
}

TEST_F(MessageFile, DeliveredFilesHoldTheResidentTextsOfBothLanguages) {
    for (const char* language : {"it", "en"}) {
        // Without this the second round would read the first language's file again from memory.
        closeMessageFile();
        useDeliveredMessages(language);
        startPc("");
        ASSERT_TRUE(loadResidentTexts()) << language;
        // Messages 300 to 333, the end mark not counted.
        EXPECT_EQ(residentTextCount(), 34) << language;
        for (int i = 2; i <= 8; ++i) EXPECT_FALSE(residentText(i).empty()) << language << " " << i;
    }
    // Each load clears the table first, so after the loop it holds the English texts, the last
    // ones loaded.
    EXPECT_EQ(residentText(8), "Leave the program");
}

// One case: the arguments of fillIn and the text expected from it. A width of npos means that
// nothing is shortened.
struct Filling {
    std::string name;
    std::string text, first, second;
    std::size_t width;
    std::string filled;
};

class FillingIn : public ::testing::TestWithParam<Filling> {};

TEST_P(FillingIn, ReplacesTheMarkersAndShortensTheFirstValueFromItsStart) {
    const Filling& f = GetParam();
    EXPECT_EQ(fillIn(f.text, f.first, f.second, f.width), f.filled);
}

// In ShortenedFromTheStart the full result has 19 characters, 5 over the width of 14. The dots
// take 3 more, so 16 - 5 - 3 = 8 characters of the value remain, "lomi.lst". In
// TooNarrowForAnyOfIt nothing of the value remains, and the result still exceeds the width, since
// the surrounding text is never cut.
INSTANTIATE_TEST_SUITE_P(
    MessageText, FillingIn,
    ::testing::Values(Filling{"BothMarkers", "File {1} ({2} bytes).", "a.dxf", "120", std::string::npos,
                              "File a.dxf (120 bytes)."},
                      Filling{"NoMarkers", "Stored.", "x", "y", std::string::npos, "Stored."},
                      // A value is plain text: a marker or a percent sign in it stays as it is.
                      Filling{"ValuesAreNotRead", "{1}{2}", "%s{2}", "{1}", std::string::npos, "%s{2}{1}"},
                      Filling{"ExactFit", "F {1}.", "abcdef", "", 9, "F abcdef."},
                      Filling{"ShortenedFromTheStart", "F {1}.", "dir/sub/lomi.lst", "", 14, "F ...lomi.lst."},
                      Filling{"TooNarrowForAnyOfIt", "File {1} written.", "lomi.lst", "", 5, "File ... written."}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lomi::services::testing
