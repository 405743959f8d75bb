// DOS paths and files on the host. "\x\y" and "C:\x\y" lie under the host
// directory standing for the drive root; other names are relative to the
// current directory; "\" separates path components.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace lomi::platform {

class DosDrive {
public:
    explicit DosDrive(std::filesystem::path root = ".");
    std::filesystem::path hostPath(std::string_view dosPath) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// The drive of the current PC.
const DosDrive& drive();

// Where the set-up installs the program's own raster fonts, on the drive.
inline constexpr std::string_view deliveredFontFolder = "\\varno\\fonts";

// A file opened through a DOS path, in text mode (line feed written as
// carriage return + line feed, read back as line feed) or binary mode.
// Modes as fopen's: "r", "w", "a", "r+", "w+", "a+" with an optional "b"
// (binary) or "t" (text, the default). Positions are file bytes in both modes.
class DosFile {
public:
    DosFile() = default;
    ~DosFile();
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    [[nodiscard]] bool open(const DosDrive& drive, std::string_view dosPath, std::string_view mode);
    [[nodiscard]] bool open(std::string_view dosPath, std::string_view mode) { return open(drive(), dosPath, mode); }
    bool isOpen() const { return file_ != nullptr; }
    // Closes the file; false when buffered bytes could not be written or the
    // close itself failed (a full disk shows here, not at the write). Closing
    // a file that is not open succeeds.
    [[nodiscard]] bool close();
    // Writes the buffered bytes to the file and asks the system to put them
    // on the disk (fsync), so that a rename after it never exposes a torn file.
    [[nodiscard]] bool flushToDisk();

    std::size_t read(void* buffer, std::size_t size);         // bytes read
    std::size_t write(const void* buffer, std::size_t size);  // bytes written
    // Reads up to and including a line feed, at most maxChars characters;
    // false when nothing was left to read.
    [[nodiscard]] bool readLine(std::string& line, std::size_t maxChars);
    [[nodiscard]] bool writeText(std::string_view text);
    [[nodiscard]] bool seek(std::int64_t offset, int whence = SEEK_SET);
    std::int64_t tell();
    std::int64_t length();
    [[nodiscard]] bool flush();
    bool error() const;

private:
    enum class LastOp { None, Read, Write };
    void switchTo(LastOp op);

    std::FILE* file_ = nullptr;
    bool text_ = true;
    LastOp lastOp_ = LastOp::None;
};

}  // namespace lomi::platform
