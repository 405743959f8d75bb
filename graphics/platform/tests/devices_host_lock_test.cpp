// The host file lock, and the leftovers of killed runs that the next run
// removes: a replacing output's new file, a drive set-up's partial copy.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "graphics/platform/dos_files.h"
#include "graphics/platform/drive_setup.h"
#include "graphics/platform/host_lock.h"
#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Bare file names in a sorted set, so a whole folder compares with a literal list whatever order
// the directory iterator gives.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The id of a process that has ended.
long endedProcess() {
    // The child leaves with _exit at once, so the copy of the test program runs no exit handlers
    // and flushes no inherited buffers.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    // Until it is waited for, an ended child stays as a zombie whose id still counts as a process.
    // Only after waitpid does the id belong to none.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The lock file does not exist beforehand, so the first acquire of each row also has to create it.
TEST(HostFileLock, SharedLocksGoTogetherAndAnExclusiveOneStandsAlone) {
    const test_support::TestDirectory scratch;
    const fs::path file = scratch / "lomi.lck";
    struct Case {
        const char* what;
        LockMode first, second;
        LockStatus expected;
    };
    for (const Case& c : {Case{"two readers", LockMode::Shared, LockMode::Shared, LockStatus::Held},
                          Case{"a writer beside a reader", LockMode::Shared, LockMode::Exclusive, LockStatus::TimedOut},
                          Case{"a reader beside a writer", LockMode::Exclusive, LockMode::Shared, LockStatus::TimedOut},
                          Case{"two writers", LockMode::Exclusive, LockMode::Exclusive, LockStatus::TimedOut}}) {
        SCOPED_TRACE(c.what);
        // Both locks live in one process and must still conflict. A lock owned by the process,
        // such as a classic fcntl record lock, would let the second one through.
        HostFileLock holder, other;
        ASSERT_EQ(holder.acquire(file, c.first, {}), LockStatus::Held);
        int waits = 0, over = 0;
        // waiting is called once when the lock is not free at the first try. waitOver stays at 0
        // even in the rows that time out, because it reports a wait that ended with the lock.
        const LockPatience patience{.limit = 20ms, .waiting = [&] { ++waits; }, .waitOver = [&] { ++over; }};
        EXPECT_EQ(other.acquire(file, c.second, patience), c.expected);
        EXPECT_EQ(other.held(), c.expected == LockStatus::Held);
        EXPECT_EQ(waits, c.expected == LockStatus::Held ? 0 : 1);
        EXPECT_EQ(over, 0);
        holder.release();
        // In the row of two readers, other still holds its shared lock here, so this call also
        // turns a held shared lock into an exclusive one.
        EXPECT_EQ(other.acquire(file, LockMode::Exclusive, patience), LockStatus::Held) << "let go with release()";
    }
    // A missing folder is not created and is told apart from a busy lock: Failed, not TimedOut.
    EXPECT_EQ(HostFileLock().acquire(scratch / "no folder" / "lomi.lck", LockMode::Shared, {}), LockStatus::Failed);
}

// A search takes the lock for each step through a file it keeps open.
TEST(HostFileLock, UnlockKeepsTheFileForTheNextAcquire) {
    const test_support::TestDirectory scratch;
    const fs::path file = scratch / "lomi.lck";
    HostFileLock stepping, writer;
    ASSERT_EQ(stepping.acquire(file, LockMode::Shared, {}), LockStatus::Held);
    stepping.unlock();
    EXPECT_FALSE(stepping.held());
    ASSERT_EQ(writer.acquire(file, LockMode::Exclusive, {.limit = 20ms}), LockStatus::Held);
    // Having used the file before gives no claim to it: the writer now shuts stepping out. This
    // wait runs to its limit with neither callback set, so both are optional.
    EXPECT_EQ(stepping.acquire(file, LockMode::Shared, {.limit = 20ms}), LockStatus::TimedOut);
    writer.release();
    EXPECT_EQ(stepping.acquire(file, LockMode::Shared, {}), LockStatus::Held);
}

TEST(HostFileLock, AHolderThatEndsLetsGo) {
    const test_support::TestDirectory scratch;
    const fs::path file = scratch / "lomi.lck";
    // The pipe orders the two processes: the child writes one byte after its acquire, and the
    // parent reads that byte before it tries.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        HostFileLock lock;
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels in the exit status.
        const bool held = lock.acquire(file, LockMode::Exclusive, {}) == LockStatus::Held;
        (void)!::write(ready[1], "x", 1);
        ::usleep(30000);
        ::_exit(held ? 0 : 1);  // the lock goes with the process, not released
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    int waits = 0, over = 0;
    HostFileLock lock;
    // The child holds the lock for about 30 ms more, far below the 10 s limit, so this acquire
    // waits once and then succeeds. That gives one call of each callback.
    EXPECT_EQ(lock.acquire(file, LockMode::Exclusive,
                           {.limit = 10s, .waiting = [&] { ++waits; }, .waitOver = [&] { ++over; }}),
              LockStatus::Held);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(over, 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    // A raw wait status of 0 means a normal exit with code 0, so the child really held the lock.
    EXPECT_EQ(status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// A new file of a replacing output that no writer holds is what a killed run
// left: the next output into the folder removes it, and only it.
TEST(Leftovers, AnAbandonedOutputGoesWithTheNextOutputBesideIt) {
    const test_support::TestDirectory scratch;
    const DosDrive drive(scratch.path());
    // Both names fit .lomi-*.tmp, but only the one with eight hexadecimal digits may be taken for
    // a leftover.
    std::ofstream(scratch / ".lomi-0badf00d.tmp") << "killed half way";
    std::ofstream(scratch / ".lomi-notmine.tmp") << "no name of ours";
    DosFile running;
    // openReplacing returns something that tests true on failure, hence ASSERT_FALSE for a
    // successful open.
    ASSERT_FALSE(running.openReplacing(drive, "\\running.dxf", "wb"));
    const std::set<std::string> whileRunning = entries(scratch.path());
    EXPECT_EQ(whileRunning.count(".lomi-0badf00d.tmp"), 0u);
    ASSERT_EQ(whileRunning.size(), 2u);  // the running output's new file and the foreign one

    DosFile next;
    // This open looks for leftovers while running is still being written, so it must spare that
    // file, which differs from an abandoned one only in having a living writer.
    ASSERT_FALSE(next.openReplacing(drive, "\\next.dxf", "wb"));
    EXPECT_TRUE(next.close());
    EXPECT_TRUE(running.writeText("still mine"));
    EXPECT_TRUE(running.close()) << "a living writer's file was taken";
    // Each output appears under its own name once closed, and no temporary file of either remains.
    EXPECT_EQ(entries(scratch.path()), (std::set<std::string>{".lomi-notmine.tmp", "next.dxf", "running.dxf"}));
}

TEST(Leftovers, ASetUpCopyOfAnEndedProcessGoesAndALivingOnesStays) {
    const test_support::TestDirectory scratch;
    const fs::path root = scratch / "lomi";
    // A set-up copy carries the id of the process making it. The test's own id serves as the
    // living one, since it is certain to be running.
    const std::string ended = "lomi.setup-" + std::to_string(endedProcess());
    const std::string living = "lomi.setup-" + std::to_string(::getpid());
    // The last two names must survive for other reasons: x1 is no process id, and other.setup-1
    // does not start with the name of this root. The inner folder shows that a copy is removed
    // with its contents.
    for (const std::string& name : {ended, living, std::string("lomi.setup-x1"), std::string("other.setup-1")})
        fs::create_directories(scratch / name / "varno");
    // The root itself is never created here; only its name and the folder above it matter.
    removeAbandonedSetUps(root);
    EXPECT_EQ(entries(scratch.path()), (std::set<std::string>{living, "lomi.setup-x1", "other.setup-1"}));
}

}  // namespace
}  // namespace lomi::platform
