#include "graphics/platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "graphics/platform/host_lock.h"

namespace lomi::platform {

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            if (i > start) components.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

// The entry of directory that DOS would take for name: the exact name when it
// exists, otherwise the first (in sorted order) whose name differs only in case.
std::string hostEntryName(const fs::path& directory, std::string_view name) {
    std::error_code error;
    if (fs::exists(directory / name, error)) return std::string(name);
    std::string best;
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : directory, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string candidate = entries->path().filename().string();
        if (sameNameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = std::move(candidate);
    }
    return best.empty() ? std::string(name) : best;
}

// fopen's modes: r, w or a, then "+" and one of "b" or "t" in either order;
// the host mode is always binary, line ends being this class's business.
bool hostMode(std::string_view mode, std::string& host, bool& binary) {
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    bool update = false, textGiven = false;
    binary = false;
    for (char flag : mode.substr(1)) {
        if (flag == '+' && !update) {
            update = true;
        } else if (flag == 'b' && !binary && !textGiven) {
            binary = true;
        } else if (flag == 't' && !binary && !textGiven) {
            textGiven = true;
        } else {
            return false;
        }
    }
    host.assign(1, mode[0]);
    if (update) host += '+';
    host += 'b';
    return true;
}

std::error_code lastSystemError() { return {errno, std::system_category()}; }

// The path with ".", ".." and symbolic links resolved and each existing entry
// named as the folder spells it; parts that do not exist are kept as given.
fs::path resolvedPath(const fs::path& path, int& links) {
    std::error_code error;
    const fs::path whole = path.is_absolute() ? path : fs::current_path(error) / path;
    fs::path result = whole.root_path();
    for (const fs::path& part : whole.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            result = result.parent_path();  // the real parent: result has no links left
            continue;
        }
        fs::path next = result / hostEntryName(result, name);
        constexpr int maxLinks = 40;
        if (fs::is_symlink(fs::symlink_status(next, error)) && ++links <= maxLinks) {
            const fs::path target = fs::read_symlink(next, error);
            if (!error) next = resolvedPath(target.is_absolute() ? target : result / target, links);
        }
        result = std::move(next);
    }
    return result;
}

// ".lomi-XXXXXXXX.tmp", the name a replacing output is written under.
bool isReplacingName(std::string_view name) {
    constexpr std::string_view head = ".lomi-", tail = ".tmp";
    constexpr std::size_t digits = 8;
    if (name.size() != head.size() + digits + tail.size() || !name.starts_with(head) || !name.ends_with(tail))
        return false;
    const std::string_view number = name.substr(head.size(), digits);
    return std::all_of(number.begin(), number.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The new files of replacing outputs whose writer is gone (killed before it
// could rename or remove its file): a writer holds its file locked.
void removeAbandonedOutputs(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error))
        if (isReplacingName(entries->path().filename().string())) found.push_back(entries->path());
    for (const fs::path& file : found) static_cast<void>(removeIfAbandoned(file));
}

}  // namespace

bool liesInFolder(const fs::path& path, const fs::path& folder) {
    int links = 0;
    const fs::path inside = resolvedPath(path, links);
    links = 0;
    const fs::path outer = resolvedPath(folder, links);
    auto part = inside.begin();
    for (const fs::path& expected : outer) {
        if (part == inside.end() || !sameNameIgnoringCase(part->string(), expected.string())) return false;
        ++part;
    }
    return true;
}

bool DosDrive::inDataFolder(std::string_view dosPath) const { return hostFileInDataFolder(hostPath(dosPath)); }

bool DosDrive::hostFileInDataFolder(const fs::path& hostFile) const {
    return liesInFolder(hostFile, hostPath(dataFolderPath));
}

DosDrive::DosDrive(fs::path root) : root_(std::move(root)) {}

fs::path DosDrive::hostPath(std::string_view dosPath) const {
    // A C string ends at its first NUL; so does the name DOS would see.
    dosPath = dosPath.substr(0, dosPath.find('\0'));
    bool rooted = false;
    if (dosPath.size() >= 2 && isDriveLetter(dosPath[0]) && dosPath[1] == ':') dosPath.remove_prefix(2);
    if (!dosPath.empty() && isSeparator(dosPath.front())) rooted = true;

    // Rooted names are resolved component by component so that ".." stops at
    // the drive root, as it does at the root directory of a DOS drive.
    std::vector<std::string_view> kept;
    for (std::string_view component : splitComponents(dosPath)) {
        if (component == ".") continue;
        if (component == ".." && rooted) {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(component);
    }

    fs::path result = rooted ? root_ : fs::path();
    bool lookingUp = true;  // below a missing directory no entry can match
    for (std::string_view component : kept) {
        if (component == "..") {
            result /= "..";
            continue;
        }
        if (lookingUp) {
            std::string name = hostEntryName(result, component);
            std::error_code error;
            result /= name;
            lookingUp = fs::is_directory(result, error);
        } else {
            result /= component;
        }
    }
    if (result.empty()) result = rooted ? root_ : fs::path(".");
    return result;
}

// Where a file is let go without asking (destruction, reuse, a failed open),
// a write failure can no longer be reported: callers that wrote close first.
// A replacing file let go replaces nothing.
DosFile::~DosFile() { release(); }

DosFile::DosFile(DosFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      text_(other.text_),
      lastOp_(other.lastOp_),
      newFile_(std::exchange(other.newFile_, {})),
      replaced_(std::exchange(other.replaced_, {})) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::exchange(other.file_, nullptr);
        text_ = other.text_;
        lastOp_ = other.lastOp_;
        newFile_ = std::exchange(other.newFile_, {});
        replaced_ = std::exchange(other.replaced_, {});
    }
    return *this;
}

void DosFile::release() {
    if (newFile_.empty())
        static_cast<void>(close());
    else
        discard();
}

bool DosFile::open(const DosDrive& drive, std::string_view dosPath, std::string_view mode) {
    return openHostPath(drive.hostPath(dosPath), mode);
}

bool DosFile::openHostPath(const fs::path& path, std::string_view mode) {
    release();
    std::string host;
    bool binary = false;
    if (!hostMode(mode, host, binary)) return false;
    file_ = std::fopen(path.c_str(), host.c_str());
    if (file_ == nullptr) return false;
    // A directory opens for reading on the host but is no file to DOS.
    struct stat info;
    if (fstat(fileno(file_), &info) != 0 || S_ISDIR(info.st_mode)) {
        static_cast<void>(close());
        return false;
    }
    text_ = !binary;
    lastOp_ = LastOp::None;
    return true;
}

bool DosFile::close() {
    if (file_ == nullptr) return true;
    if (!newFile_.empty() && !commit()) return false;
    const bool failed = std::ferror(file_) != 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    lastOp_ = LastOp::None;
    return closed && !failed;
}

// C streams need a positioning call between reading and writing; doing it
// here keeps callers of update modes from undefined behaviour.
void DosFile::switchTo(LastOp op) {
    if (lastOp_ != LastOp::None && lastOp_ != op) std::fseek(file_, 0, SEEK_CUR);
    lastOp_ = op;
}

std::size_t DosFile::read(void* buffer, std::size_t size) {
    if (file_ == nullptr || size == 0) return 0;
    switchTo(LastOp::Read);
    auto* out = static_cast<unsigned char*>(buffer);
    if (!text_) return std::fread(out, 1, size, file_);
    std::size_t count = 0;
    while (count < size) {
        int c = std::getc(file_);
        if (c == EOF) break;
        if (c == '\r') {
            const int next = std::getc(file_);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file_);
            }
        }
        out[count++] = static_cast<unsigned char>(c);
    }
    return count;
}

std::size_t DosFile::write(const void* buffer, std::size_t size) {
    if (file_ == nullptr || size == 0) return 0;
    switchTo(LastOp::Write);
    const auto* in = static_cast<const unsigned char*>(buffer);
    if (!text_) return std::fwrite(in, 1, size, file_);
    std::size_t count = 0;
    for (; count < size; ++count) {
        if (in[count] == '\n' && std::putc('\r', file_) == EOF) break;
        if (std::putc(in[count], file_) == EOF) break;
    }
    return count;
}

bool DosFile::readLine(std::string& line, std::size_t maxChars) {
    line.clear();
    if (file_ == nullptr) return false;
    while (line.size() < maxChars) {
        char c;
        if (read(&c, 1) != 1) break;
        line.push_back(c);
        if (c == '\n') break;
    }
    return !line.empty();
}

bool DosFile::writeText(std::string_view text) { return write(text.data(), text.size()) == text.size(); }

bool DosFile::seek(std::int64_t offset, int whence) {
    if (file_ == nullptr) return false;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return false;
    lastOp_ = LastOp::None;
    return fseeko(file_, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t DosFile::tell() {
    if (file_ == nullptr) return -1;
    return ftello(file_);
}

std::int64_t DosFile::length() {
    if (file_ == nullptr) return -1;
    if (lastOp_ == LastOp::Write) std::fflush(file_);
    struct stat info;
    if (fstat(fileno(file_), &info) != 0) return -1;
    return info.st_size;
}

bool DosFile::flush() { return file_ != nullptr && std::fflush(file_) == 0 && std::ferror(file_) == 0; }

bool DosFile::flushToDisk() { return flush() && ::fsync(::fileno(file_)) == 0; }

bool DosFile::error() const { return file_ != nullptr && std::ferror(file_) != 0; }

// --- Outputs written whole or not at all ------------------------------------

std::error_code DosFile::openReplacing(const DosDrive& drive, std::string_view dosPath, std::string_view mode) {
    release();
    std::string host;
    bool binary = false;
    if (!hostMode(mode, host, binary) || host[0] != 'w') return std::make_error_code(std::errc::invalid_argument);

    // A symbolic link stays: the file it leads to is the one replaced.
    fs::path target = drive.hostPath(dosPath);
    std::error_code error;
    for (int links = 0; fs::is_symlink(fs::symlink_status(target, error)); ++links) {
        constexpr int maxLinks = 40;
        if (links == maxLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        const fs::path link = fs::read_symlink(target, error);
        if (error) return error;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    struct stat info;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return lastSystemError();
    if (exists && S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    text_ = !binary;
    lastOp_ = LastOp::None;
    if (exists && !S_ISREG(info.st_mode)) {
        file_ = std::fopen(target.c_str(), host.c_str());
        return file_ != nullptr ? std::error_code() : lastSystemError();
    }

    // The new file takes the old one's permissions; a new name gets the
    // usual ones.
    const mode_t permissions = exists ? (info.st_mode & 07777) : 0666;
    removeAbandonedOutputs(target.parent_path());
    static std::minstd_rand names(std::random_device{}());
    constexpr int attempts = 100;
    int descriptor = -1;
    fs::path name;
    for (int attempt = 0; attempt < attempts && descriptor < 0; ++attempt) {
        char stem[32];
        std::snprintf(stem, sizeof stem, ".lomi-%08lx.tmp", static_cast<unsigned long>(names()));
        name = target.parent_path() / stem;
        descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        if (descriptor < 0 && errno != EEXIST) return lastSystemError();
        // Held until the file is closed, so that no other run takes it for
        // the leftover of a killed one; a sweep that removed it first sends
        // this one to another name.
        if (descriptor >= 0 && !lockWhileWriting(descriptor, name)) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    if (descriptor < 0) return std::make_error_code(std::errc::file_exists);
    if (exists) static_cast<void>(::fchmod(descriptor, permissions));  // past the umask, as the old file was
    file_ = ::fdopen(descriptor, "w+b");
    if (file_ == nullptr) {
        const std::error_code failed = lastSystemError();
        ::close(descriptor);
        ::unlink(name.c_str());
        return failed;
    }
    newFile_ = std::move(name);
    replaced_ = std::move(target);
    return {};
}

bool DosFile::commit() {
    if (file_ == nullptr) return true;
    if (newFile_.empty()) return flush();
    std::error_code error;
    if (flushToDisk())
        fs::rename(newFile_, replaced_, error);
    else
        error = std::make_error_code(std::errc::io_error);
    if (error) {
        discard();
        return false;
    }
    // The rename itself on the disk; a folder that cannot be synchronised
    // still holds the complete file under its name.
    const fs::path folder = replaced_.parent_path().empty() ? fs::path(".") : replaced_.parent_path();
    if (const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); directory >= 0) {
        static_cast<void>(::fsync(directory));
        ::close(directory);
    }
    newFile_.clear();
    replaced_.clear();
    return true;
}

void DosFile::discard() {
    if (file_ != nullptr) static_cast<void>(std::fclose(file_));
    file_ = nullptr;
    lastOp_ = LastOp::None;
    if (newFile_.empty()) return;
    std::error_code error;
    fs::remove(newFile_, error);
    newFile_.clear();
    replaced_.clear();
}

}  // namespace lomi::platform
