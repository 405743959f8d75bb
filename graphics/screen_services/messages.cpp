#include "graphics/screen_services/messages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "codec/byte_codec.h"
#include "graphics/platform/dos_files.h"
#include "graphics/platform/drive_setup.h"
#include "graphics/screen_services/fatal.h"
#include "graphics/screen_services/message_key.h"

namespace lomi::services {
namespace {

constexpr std::string_view messageFilePath = "\\varno\\varno.msg";
constexpr int firstResident = 300;
// The program uses resident texts up to message 333; a file whose end mark
// has not come some way after that is damaged, not merely long.
constexpr int lastResidentSearched = 333 + 32;
// Both end with a line end, so that the shell's prompt starts a line of its own.
constexpr std::string_view readError = "Error reading message file. Program aborted.\n";

// The file is read once, at the first request, up to this size (the
// delivered files are some kilobytes): the offset table and the texts are
// then taken from memory, each offset and length checked against the file's
// length as it was read. Bytes beyond, in a file that large, are read from
// the file, which stays open.
constexpr std::size_t largestHeld = 256 * 1024;

struct MessageCatalogue {
    platform::DosFile file;
    std::int64_t length = 0;
    std::vector<std::uint8_t> head;  // the file's first bytes
};

MessageCatalogue& catalogue() {
    static MessageCatalogue c;
    return c;
}

std::vector<std::string>& residents() {
    static std::vector<std::string> texts;
    return texts;
}

[[noreturn]] void stop(std::string_view message) {
    closeMessageFile();
    fatalStop(FatalScreen::RestoreVideo, message, 1);
}

bool fitsInFile(const MessageCatalogue& c, std::int64_t at, std::size_t size) {
    return at >= 0 && at <= c.length && static_cast<std::int64_t>(size) <= c.length - at;
}

// Reads exactly size bytes at position at, which must lie inside the file.
bool readAt(MessageCatalogue& c, std::int64_t at, std::size_t size, void* buffer) {
    if (!fitsInFile(c, at, size)) return false;
    if (static_cast<std::uint64_t>(at) + size <= c.head.size()) {
        std::memcpy(buffer, c.head.data() + at, size);
        return true;
    }
    return c.file.seek(at) && c.file.read(buffer, size) == size;
}

// The first bytes of the file, in one read; false when they cannot be read.
bool readHead(MessageCatalogue& c) {
    c.head.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(c.length, 0, largestHeld)));
    const bool read = c.file.seek(0) && c.file.read(c.head.data(), c.head.size()) == c.head.size();
    if (!read) c.head.clear();
    return read;
}

}  // namespace

std::string readMessage(int n) {
    MessageCatalogue& c = catalogue();
    if (!c.file.isOpen()) {
        if (!c.file.open(messageFilePath, "rb")) {
            const std::string tried = platform::drive().hostPath(messageFilePath).string();
            const std::string& program = platform::programName();
            const std::string advice =
                platform::driveAdvice(platform::driveFacts(platform::drive().root()), "varno.msg", false);
            std::fprintf(stderr, "%s: no message file at %s\n%s: %s\n", program.c_str(), tried.c_str(), program.c_str(),
                         advice.c_str());
            std::fflush(stderr);
            stop("Error opening message file. Program aborted.\n");
        }
        c.length = c.file.length();
        if (!readHead(c)) stop(readError);
    }
    if (n < 1) stop(readError);

    // The file starts with one 4-byte offset per message; the texts begin
    // where the first one points, so the table ends there.
    std::array<std::uint8_t, 4> entry{};
    if (!readAt(c, 0, entry.size(), entry.data())) stop(readError);
    const std::int64_t messages = codec::ByteReader(entry).u32(0) / 4;
    if (n > messages) {
        // A drive keeps the message file it was made with: one made by an
        // older program lacks the newer texts, which is worth saying.
        const std::string& program = platform::programName();
        std::fprintf(
            stderr,
            "%s: the message file %s ends at message %lld, before message %d: it is older than the program\n%s: %s\n",
            program.c_str(), platform::drive().hostPath(messageFilePath).string().c_str(),
            static_cast<long long>(messages), n, program.c_str(),
            platform::driveAdvice(platform::driveFacts(platform::drive().root()), "varno.msg", false).c_str());
        std::fflush(stderr);
        stop(readError);
    }
    if (!readAt(c, 4 * (static_cast<std::int64_t>(n) - 1), entry.size(), entry.data())) stop(readError);
    const std::uint32_t offset = codec::ByteReader(entry).u32(0);
    std::uint8_t length = 0;
    if (!readAt(c, offset, 1, &length)) stop(readError);
    std::string text(length, '\0');
    if (length > 0 && !readAt(c, static_cast<std::int64_t>(offset) + 1, length, text.data())) stop(readError);
    for (char& ch : text) ch = static_cast<char>(static_cast<std::uint8_t>(ch) ^ messageKey);
    return text;
}

std::optional<int> messageFileReach() {
    // The table of 4-byte offsets ends where the texts begin: every offset
    // points past it, so message 1's offset bounds its length.
    std::array<std::uint8_t, 4> entry{};
    platform::DosFile file;
    if (!file.open(messageFilePath, "rb")) return std::nullopt;
    const bool read = file.read(entry.data(), entry.size()) == entry.size();
    static_cast<void>(file.close());  // opened for reading: nothing to lose
    if (!read) return std::nullopt;
    return static_cast<int>(codec::ByteReader(entry).u32(0) / 4);
}

bool loadResidentTexts() {
    std::vector<std::string>& table = residents();
    table.clear();
    for (int n = firstResident;; ++n) {
        if (n > lastResidentSearched) {
            table.clear();
            stop(readError);
        }
        std::string text = readMessage(n);
        if (!text.empty() && text.front() == '@') return true;  // the end mark, tested before trimming
        text.resize(trimTrailingSpace(text).size());
        // Running out of memory is the text shell's start-up failure, not a crash.
        try {
            table.push_back(std::move(text));
        } catch (const std::bad_alloc&) {
            table.clear();
            return false;
        }
    }
}

const std::string& residentText(int i) {
    static const std::string none;
    const std::vector<std::string>& table = residents();
    return i >= 0 && static_cast<std::size_t>(i) < table.size() ? table[static_cast<std::size_t>(i)] : none;
}

int residentTextCount() { return static_cast<int>(residents().size()); }

void releaseResidentTexts() {
    residents().clear();
    residents().shrink_to_fit();
}

Language messageLanguage() {
    constexpr int languageText = 12;
    return residentText(languageText) == "en" ? Language::English : Language::Italian;
}

void stopOnDamagedMessageFile() { stop(readError); }

std::string fillIn(std::string_view text, std::string_view first, std::string_view second, std::size_t width) {
    auto filled = [&](std::string_view firstValue) {
        std::string out;
        for (std::size_t at = 0; at < text.size();) {
            if (text.substr(at, 3) == "{1}" || text.substr(at, 3) == "{2}") {
                out += text[at + 1] == '1' ? firstValue : second;
                at += 3;
            } else {
                out += text[at++];
            }
        }
        return out;
    };
    std::string out = filled(first);
    if (out.size() <= width || first.empty()) return out;
    constexpr std::string_view lost = "...";
    const std::size_t excess = out.size() - width;
    const std::size_t kept = first.size() > excess + lost.size() ? first.size() - excess - lost.size() : 0;
    return filled(std::string(lost) + std::string(first.substr(first.size() - kept)));
}

void closeMessageFile() {
    MessageCatalogue& c = catalogue();
    static_cast<void>(c.file.close());  // opened for reading: nothing to lose
    c.length = 0;
    c.head = {};
}

}  // namespace lomi::services
