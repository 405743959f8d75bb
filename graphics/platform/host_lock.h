// Locks that cooperating processes take on one host file (flock): any number
// of shared holders or one exclusive holder. A lock belongs to the open file,
// so a holder that ends or is killed lets go of it; two locks taken in one
// process through two opens of the file exclude each other as two processes'
// would.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace lomi::platform {

enum class LockMode { Shared, Exclusive };
enum class LockStatus { Held, TimedOut, Failed };

// How long a lock is waited for, and what is said when it has to be.
struct LockPatience {
    std::chrono::milliseconds limit{30000};
    // Called once, when the lock is not free at the first try.
    std::function<void()> waiting{};
    // Called when the lock came after a wait, to take back what `waiting` said.
    std::function<void()> waitOver{};
};

class HostFileLock {
public:
    HostFileLock() = default;
    ~HostFileLock();
    HostFileLock(HostFileLock&& other) noexcept;
    HostFileLock& operator=(HostFileLock&& other) noexcept;
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;

    // Opens the lock file (made when missing and the folder lets it be made)
    // and takes the lock in `mode`, trying again until the patience runs
    // out. A lock already held is given up first; the file stays open from
    // an earlier acquire of the same file. Failed: the file can be neither
    // made nor opened.
    [[nodiscard]] LockStatus acquire(const std::filesystem::path& file, LockMode mode, const LockPatience& patience);
    // Lets go of the lock and keeps the file open for the next acquire (a
    // search takes the lock for each of its steps).
    void unlock();
    // Lets go of the lock and closes the file.
    void release();
    bool held() const { return held_; }

private:
    int descriptor_ = -1;
    std::filesystem::path file_;
    bool held_ = false;
};

// Whether a process of this id is running on this host (one that exists but
// belongs to another user counts).
bool processRunning(long id);

// Writers of a file that is to be left behind by no one hold an exclusive
// lock on it while they write (lockWhileWriting); a file that can be locked
// at once has no living writer. removeIfAbandoned removes such a file and
// says whether it did.
[[nodiscard]] bool lockWhileWriting(int descriptor, const std::filesystem::path& file);
bool removeIfAbandoned(const std::filesystem::path& file);

}  // namespace lomi::platform
