/*
 * Runs the program without a display and records what it shows. The installed PC asks its backend
 * for keys; at each blocking wait the backend stores a snapshot and then types the next step of
 * the script. The recording is shared between that backend and the test, so it must exist before a
 * PC is started, and it outlives the PC. Snapshots are decoded to one character per cell, and
 * colours are worked out from the rendered pixels. The message files written here follow the
 * layout that the reader expects.
 */
#include "graphics/screen_services/tests/text_screen_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>

#include "codec/utf8.h"
#include "graphics/platform/backend.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/key_script.h"
#include "graphics/screen_services/message_key.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screen_services/units.h"

namespace lomi::services::testing {
namespace {

namespace fs = std::filesystem;

// The text dump is the program's own UTF-8; a broken byte would show as U+FFFD.
std::u32string decodeUtf8(const std::string& s) {
    // Yields one element per character, not per byte, so that an index into a row is a screen
    // column.
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const codec::Utf8Character c = codec::readUtf8Character(s, i);
        out.push_back(c.wellFormed ? c.code : U'\uFFFD');
        i += c.length;
    }
    return out;
}

// Types one step of the script at each blocking wait, after a snapshot.
class RecordingBackend : public platform::Backend {
public:
    RecordingBackend(std::vector<platform::ScriptStep> steps, std::shared_ptr<ScreenRecording> recording)
        : steps_(steps.begin(), steps.end()), recording_(std::move(recording)) {}

    // The snapshot comes before the keys, so snapshot k, counted from 0, shows the screen after k
    // typed steps. Steps without keys are used up within the same wait and get no snapshot of
    // their own.
    void poll(const platform::Pc& pc, platform::KeyboardBuffer& keys, bool blocking) override {
        if (!blocking) return;  // keys already typed are all there is
        recording_->snapshots.push_back(snapshotOf(pc));
        while (!steps_.empty() && steps_.front().kind != platform::ScriptStep::Kind::Keys) {
            // Only a Shot step has an effect here; other steps without keys are simply removed.
            if (steps_.front().kind == platform::ScriptStep::Kind::Shot && !pc.savePng(steps_.front().file))
                ADD_FAILURE() << "cannot write " << steps_.front().file;
            steps_.pop_front();
        }
        if (steps_.empty()) {
            // The program cannot be unwound from inside a wait; this test ends here.
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "FAILED %s.%s: the program waits for a key after the end of the key script\n",
                         test ? test->test_suite_name() : "?", test ? test->name() : "?");
            // _Exit does not promise to flush open streams, so buffered output has to be written
            // out first.
            std::fflush(nullptr);
            std::_Exit(4);
        }
        // The whole step goes into the buffer at once, so the program can take several keys before
        // it blocks again.
        for (const platform::Key& key : steps_.front().keys) keys.push(key);
        steps_.pop_front();
        ++recording_->stepsTyped;
    }
    // Both arguments are ignored. A beep while the first step is being handled is noted as 1, one
    // before any key as 0.
    void tone(int, int) override { recording_->beeps.push_back(recording_->stepsTyped); }
    // Time advances by one at each call, independent of the real clock: runs are repeatable, and a
    // loop waiting for time to pass comes to an end.
    std::uint32_t milliseconds() override { return ++clock_; }

private:
    std::deque<platform::ScriptStep> steps_;
    std::shared_ptr<ScreenRecording> recording_;
    std::uint32_t clock_ = 0;
};

}  // namespace

// A column past the end of a shorter row reads as a blank, whereas a row outside the screen
// throws.
char32_t Snapshot::at(int row, int column) const {
    const std::u32string& r = rows.at(static_cast<std::size_t>(row - 1));
    return static_cast<std::size_t>(column - 1) < r.size() ? r[static_cast<std::size_t>(column - 1)] : U' ';
}

std::u32string Snapshot::text(int row, int column, int length) const {
    std::u32string t;
    for (int c = column; c < column + length; ++c) t.push_back(at(row, c));
    return t;
}

// Tells the colours from the pixels: the most frequent one in the cell is taken as the background,
// another one present as the text. A cell filled by its character, such as a full block, therefore
// reports that colour as background and -1 as text.
CellColours Snapshot::colours(int row, int column) const {
    // A frame of 640 by 400 pixels with 25 rows gives cells of 8 by 16.
    const int cellHeight = frame.height / static_cast<int>(rows.size());
    const int cellWidth = frame.width / 80;
    std::map<int, int> counts;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x)
            ++counts[frame.pixels[static_cast<std::size_t>(((row - 1) * cellHeight + y) * frame.width +
                                                           (column - 1) * cellWidth + x)]];
    CellColours c;
    int most = 0;
    // The map runs in rising colour order and the comparison is strict, so on a tie the lower
    // index becomes the background.
    for (auto [colour, n] : counts)
        if (n > most) most = n, c.background = colour;
    for (auto [colour, n] : counts)
        if (colour != c.background) c.text = colour;
    return c;
}

// Both bounds are included; 0 can mean "none" because columns count from 1.
int Snapshot::firstNonBlank(int row, int fromColumn, int toColumn) const {
    for (int c = fromColumn; c <= toColumn; ++c)
        if (at(row, c) != U' ') return c;
    return 0;
}

Snapshot snapshotOf(const platform::Pc& pc) {
    Snapshot s;
    std::string dump = pc.textDump();
    std::size_t start = 0;
    // A line end closing the dump adds no empty row. That matters because the number of rows also
    // divides the frame height into cells.
    while (start < dump.size()) {
        const std::size_t end = dump.find('\n', start);
        s.rows.push_back(decodeUtf8(dump.substr(start, end - start)));
        start = end == std::string::npos ? dump.size() : end + 1;
    }
    s.frame = pc.renderScreen(true, false);
    return s;
}

std::unique_ptr<platform::Backend> makeRecordingBackend(std::vector<platform::ScriptStep> steps,
                                                        std::shared_ptr<ScreenRecording> recording) {
    return std::make_unique<RecordingBackend>(std::move(steps), std::move(recording));
}

// Takes the same route through UTF-8 as the screen dump, so expected texts can be compared
// directly with those of a snapshot.
std::u32string fromCp437(const std::string& cp437) { return decodeUtf8(platform::cp437ToUtf8(cp437)); }

// Lays out the offset table, one shared empty text, then the records. For {1, "uno"} and {2,
// "due"} the table takes 8 bytes, the empty text lies at 8, message 1 at 9 and message 2 at 13. A
// text may have at most 255 bytes, as its length is stored in one.
std::vector<std::uint8_t> messageFileBytes(const std::map<int, std::string>& texts) {
    const int highest = texts.empty() ? 0 : texts.rbegin()->first;
    std::vector<std::uint8_t> file(4 * static_cast<std::size_t>(highest), 0);
    auto put = [&file](int n, std::size_t offset) {
        // Lowest byte first: offset 300 is stored as 2C 01 00 00.
        for (int k = 0; k < 4; ++k)
            file[4 * static_cast<std::size_t>(n - 1) + k] = static_cast<std::uint8_t>(offset >> 8 * k);
    };
    const std::size_t empty = file.size();
    file.push_back(0);
    // Every number first points at the single zero length; the given texts then replace their own
    // entries.
    for (int n = 1; n <= highest; ++n) put(n, empty);
    for (const auto& [n, text] : texts) {
        put(n, file.size());
        file.push_back(static_cast<std::uint8_t>(text.size()));
        // XOR with the key undoes itself, so the reader gets the text back by the same operation.
        for (char ch : text) file.push_back(static_cast<std::uint8_t>(ch) ^ messageKey);
    }
    return file;
}

void ShellTest::SetUp() {
    // Needed before a message file is written or copied, as neither step creates directories.
    fs::create_directories(driveRoot / "varno");
    recording_ = std::make_shared<ScreenRecording>();
}

std::unique_ptr<platform::Pc> installRecordingPc(const std::string& keyScript, platform::DisplayHardware hardware,
                                                 const std::filesystem::path& driveRoot,
                                                 std::shared_ptr<ScreenRecording> recording) {
    std::vector<platform::ScriptStep> steps;
    std::string error;
    if (!platform::parseKeyScript(keyScript, steps, error)) {
        ADD_FAILURE() << "key script: " << error;
        // Drops any steps read before the error, so nothing is typed and the first blocking wait
        // ends the process.
        steps.clear();
    }
    platform::PcSettings settings;
    settings.hardware = hardware;
    settings.driveRoot = driveRoot;
    return platform::installPc(
        std::make_unique<platform::Pc>(makeRecordingBackend(std::move(steps), std::move(recording)), settings));
}

// A second call in one test goes on with the same recording, so snapshots and step counts add up.
void ShellTest::startPc(const std::string& keyScript, platform::DisplayHardware hardware) {
    static_cast<void>(installRecordingPc(keyScript, hardware, driveRoot, recording_));  // the fresh state restores it
}

void ShellTest::useDeliveredMessages(const std::string& language) {
    // Overwriting lets a test change language on the same drive, but the reader keeps the earlier
    // file until it is closed.
    fs::copy_file(fs::path(LOMI_MESSAGES_DIR) / ("varno-" + language + ".msg"), driveRoot / "varno" / "varno.msg",
                  fs::copy_options::overwrite_existing);
}

void ShellTest::writeMessageFile(const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps bytes that look like line ends unchanged, and truncating leaves no tail of
    // a longer earlier file. The stream closes on return, so the bytes are handed over before a
    // later read.
    std::ofstream out(driveRoot / "varno" / "varno.msg", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lomi::services::testing
