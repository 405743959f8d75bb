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
#include <system_error>

namespace lomi::platform {

// The program's own folder on every drive: the message file, the catalogue,
// its indexes and the fonts.
inline constexpr std::string_view dataFolderPath = "\\varno";

class DosDrive {
public:
    explicit DosDrive(std::filesystem::path root = ".");
    std::filesystem::path hostPath(std::string_view dosPath) const;
    const std::filesystem::path& root() const { return root_; }
    // Whether the DOS path names the data folder or anything in it, in any
    // case and through any ".", ".." or symbolic link.
    bool inDataFolder(std::string_view dosPath) const;
    // The same for a file named by its host path.
    bool hostFileInDataFolder(const std::filesystem::path& hostFile) const;

private:
    std::filesystem::path root_;
};

// The drive of the current PC.
const DosDrive& drive();

// Whether the host path is the folder or lies beneath it once ".", "..",
// symbolic links and letter case are resolved (a name differing only in case
// from an entry stands for that entry, as it does on a DOS drive).
bool liesInFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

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
    // The same for a host path that DosDrive::hostPath gave, kept by a caller
    // that opens one file again and again (each lookup costs a few stat calls).
    [[nodiscard]] bool openHostPath(const std::filesystem::path& hostPath, std::string_view mode);

    // Opens an output written whole or not at all, with a writing mode ("w",
    // "w+", with "b" or "t"). For a regular file, or a name that does not
    // exist yet, the bytes go to a new file beside it (created exclusively,
    // under a name no other file has), which replaces the file only when
    // commit() or close() succeeds; a symbolic link keeps pointing to the file
    // replaced. A device or FIFO (a printer, /dev/full) is written in place.
    // The host's reason when nothing could be opened.
    [[nodiscard]] std::error_code openReplacing(const DosDrive& drive, std::string_view dosPath, std::string_view mode);
    [[nodiscard]] std::error_code openReplacing(std::string_view dosPath, std::string_view mode) {
        return openReplacing(drive(), dosPath, mode);
    }
    // Puts every byte on the disk and the new file in the place of the old
    // one; the file stays open where it was (to be read back). False, with
    // the new file removed and the old one as it was, when anything fails.
    // Any other file is only flushed.
    [[nodiscard]] bool commit();
    // Closes without replacing anything: the new bytes are dropped and the
    // old file stays as it was. Letting a replacing file go without
    // commit() or close() does the same.
    void discard();
    bool isOpen() const { return file_ != nullptr; }
    // Closes the file; false when buffered bytes could not be written or the
    // close itself failed (a full disk shows here, not at the write). Closing
    // a file that is not open succeeds. A replacing file is committed first.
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

    void release();  // close(), or discard() for a replacing file

    std::FILE* file_ = nullptr;
    bool text_ = true;
    LastOp lastOp_ = LastOp::None;
    // While a replacing file is written: the new file and the file it replaces.
    std::filesystem::path newFile_, replaced_;
};

}  // namespace lomi::platform
