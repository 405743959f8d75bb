/*
 * Takes flock locks on host files and uses them to tell whether a file still has a writer.
 * HostFileLock keeps one descriptor across acquires of the same path and polls it through tryLock
 * until the deadline. lockWhileWriting and removeIfAbandoned are the two sides of one protocol:
 * each locks first and then checks with sameFile that the name still leads to the file it locked.
 */
#include "graphics/platform/host_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace lomi::platform {

namespace {

int openLockFile(const std::filesystem::path& file) {
    // Close-on-exec keeps a program started from this one from inheriting the open file, and with
    // it the lock.
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A folder that lets nobody make files still lets its lock file be read.
    if (descriptor < 0) descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    return descriptor;
}

bool tryLock(int descriptor, int operation) {
    // Repeats only when a signal interrupts the call; on any other failure errno is left for
    // acquire to read.
    for (;;) {
        if (::flock(descriptor, operation | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Compares device and inode; lstat makes a symbolic link at the name count as a different file.
bool sameFile(int descriptor, const std::filesystem::path& file) {
    struct stat open, named;
    return ::fstat(descriptor, &open) == 0 && ::lstat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

HostFileLock::~HostFileLock() { release(); }

// The source is left with descriptor -1, so its destructor closes nothing.
HostFileLock::HostFileLock(HostFileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      file_(std::move(other.file_)),
      held_(std::exchange(other.held_, false)) {}

HostFileLock& HostFileLock::operator=(HostFileLock&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        file_ = std::move(other.file_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void HostFileLock::unlock() {
    if (held_) static_cast<void>(::flock(descriptor_, LOCK_UN));
    held_ = false;
}

void HostFileLock::release() {
    held_ = false;
    if (descriptor_ < 0) return;
    ::close(descriptor_);  // lets go of the lock with the file
    descriptor_ = -1;
    file_.clear();
}

LockStatus HostFileLock::acquire(const std::filesystem::path& file, LockMode mode, const LockPatience& patience) {
    unlock();
    if (descriptor_ >= 0 && file != file_) release();
    if (descriptor_ < 0) {
        descriptor_ = openLockFile(file);
        if (descriptor_ < 0) return LockStatus::Failed;
        file_ = file;
    }
    const int descriptor = descriptor_;
    const int operation = mode == LockMode::Shared ? LOCK_SH : LOCK_EX;
    // Polled rather than blocked on, so that the wait has an end; the pause
    // grows to a few milliseconds, short beside a store.
    const auto deadline = std::chrono::steady_clock::now() + patience.limit;
    std::chrono::microseconds pause{200};
    for (bool first = true;; first = false) {
        if (tryLock(descriptor, operation)) {
            held_ = true;
            if (!first && patience.waitOver) patience.waitOver();
            return LockStatus::Held;
        }
        const bool busy = errno == EWOULDBLOCK;
        // The deadline is tested after a failed try, so a limit of 0 still gives one attempt.
        if (!busy || std::chrono::steady_clock::now() >= deadline)
            return busy ? LockStatus::TimedOut : LockStatus::Failed;
        if (first && patience.waiting) patience.waiting();
        std::this_thread::sleep_for(pause);
        // The pauses run 200, 400, 800, 1600, 3200 and then 5000 microseconds.
        pause = std::min(pause * 2, std::chrono::microseconds{5000});
    }
}

bool processRunning(long id) {
    // kill reads 0 and negative ids as process groups, and an id too large for pid_t would be cut
    // to another one; both are refused.
    if (id <= 0 || static_cast<pid_t>(id) != id) return false;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

bool lockWhileWriting(int descriptor, const std::filesystem::path& file) {
    // A sweep that found the file before it was locked may just have
    // removed it: then the writer starts again under another name.
    while (::flock(descriptor, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return sameFile(descriptor, file);
}

bool removeIfAbandoned(const std::filesystem::path& file) {
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a FIFO.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info;
    bool removed = false;
    // The unlink happens with the lock still held, so a writer waiting in lockWhileWriting gets it
    // only afterwards and sees that its name is gone.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && tryLock(descriptor, LOCK_EX) &&
        sameFile(descriptor, file))
        removed = ::unlink(file.c_str()) == 0;
    ::close(descriptor);
    return removed;
}

}  // namespace lomi::platform
