/*
 * Sends single bytes for three numbered ports to a file or to a shell command's standard input and
 * turns each outcome into printer status bits. configure parses the settings into Port objects;
 * the first byte written opens the file or starts the command if need be, and the descriptor is
 * kept for the bytes that follow. finishJobs ends a job: it closes the descriptor, waits briefly
 * for the command and clears a failure. A failed command stays failed until then, while a failed
 * file is tried again at the next byte.
 */
#include "graphics/platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "graphics/platform/pc.h"

extern char** environ;

namespace lomi::platform {

namespace {

constexpr int readyStatus = printer::notBusy | printer::selected;
// Nothing answers on an unconnected port.
constexpr int absentStatus = printer::timeOut | printer::ioError;
// A connected printer that cannot take the character.
constexpr int failedStatus = printer::notBusy | printer::ioError;
// A command that stops reading its input is treated like a printer that
// stays busy: after this long the character times out instead of hanging.
constexpr int busyTimeoutMs = 10000;
// At the end of a job a command gets this long to finish before it is left
// to run on its own.
constexpr int finishWaitMs = 2000;

enum class Connection { None, File, Command };

// The reset to -1 makes a second call harmless and is what openFile and startCommand take as "not
// open yet".
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// ms must stay below 1000, because the nanosecond field of a timespec has to be under one second:
// 10 gives 10,000,000.
void sleepMs(int ms) {
    timespec pause{0, ms * 1000000L};
    nanosleep(&pause, nullptr);
}

// Writes one byte to a pipe whose reader may have gone: SIGPIPE is held back
// for the write, so a dead command is an error status and never ends us.
ssize_t writeWithoutSigpipe(int fd, unsigned char byte) {
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    // A SIGPIPE that was pending before the write belongs to someone else and must not be consumed
    // below.
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    ssize_t written;
    do {
        written = ::write(fd, &byte, 1);
    } while (written < 0 && errno == EINTR);
    // The signal calls below may change errno, and writeCommand decides by it whether to wait or
    // to give up.
    const int writeErrno = errno;
    if (written < 0 && writeErrno == EPIPE && !alreadyPending) {
        // The failed write left a blocked SIGPIPE pending; it is taken off here, since restoring
        // the old mask would otherwise deliver it.
        timespec noWait{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {}
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = writeErrno;
    return written;
}

// "file:/tmp/out" gives File with "/tmp/out", and "| lpr" gives Command with "lpr". A prefix with
// nothing after it is refused, but kind and target have been overwritten by then.
bool parseSetting(std::string_view value, Connection& kind, std::string& target) {
    constexpr std::string_view filePrefix = "file:";
    if (value.empty()) {
        kind = Connection::None;
        target.clear();
        return true;
    }
    if (value.starts_with(filePrefix)) {
        kind = Connection::File;
        target = value.substr(filePrefix.size());
        return !target.empty();
    }
    if (value.front() == '|') {
        std::string_view command = value.substr(1);
        while (!command.empty() && (command.front() == ' ' || command.front() == '\t')) command.remove_prefix(1);
        kind = Connection::Command;
        target = command;
        return !target.empty();
    }
    return false;
}

}  // namespace

struct PrinterPorts::Port {
    Connection kind = Connection::None;
    std::string target;  // host path or shell command
    int fd = -1;
    pid_t child = -1;
    bool failed = false;  // the command went away during this job

    ~Port() { finish(); }

    // Appends to what the file already holds. status calls this too, so asking for the status can
    // create the file.
    bool openFile() {
        if (fd >= 0) return true;
        fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        return fd >= 0;
    }

    bool startCommand() {
        if (fd >= 0) return true;
        int ends[2];
        // Close-on-exec keeps the write end out of every command started later; a copy held there
        // would stop this command from seeing the end of its input.
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        // Our standard output carries the program's own messages.
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t noSignals, defaults;
        sigemptyset(&noSignals);
        sigemptyset(&defaults);
        // Blocked and ignored signals are inherited across exec, so the command is given an empty
        // mask and the default SIGPIPE whatever this process has set.
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &noSignals);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::string shell = "sh", dashC = "-c";
        char* argv[] = {shell.data(), dashC.data(), target.data(), nullptr};
        const int result = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[0]);
        if (result != 0) {
            child = -1;
            ::close(ends[1]);
            return false;
        }
        fd = ends[1];
        // A full pipe now gives EAGAIN instead of blocking, which the timeout in writeCommand
        // relies on. The command's own end stays blocking.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // True while the command of the current job is still there to read.
    bool commandAlive() {
        // Without a child there is nothing to report as gone. A waitpid error, by contrast, counts
        // as gone below.
        if (child < 0) return true;
        int exitStatus = 0;
        pid_t done;
        do {
            done = waitpid(child, &exitStatus, WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) return true;
        child = -1;
        return false;
    }

    // Polls every 10 ms and returns as soon as the command has ended, so a quick one costs little
    // of finishWaitMs.
    void reapChild() {
        for (int waited = 0; child >= 0; waited += 10) {
            if (!commandAlive()) return;
            if (waited >= finishWaitMs) {
                child = -1;  // still printing: let it finish on its own
                return;
            }
            sleepMs(10);
        }
    }

    void finish() {
        // Closing comes first: a command that reads to the end of its input would otherwise not
        // exit, and the wait would run its full length.
        closeFd(fd);
        reapChild();
        failed = false;
    }

    // Leaves child set, so that finish can still collect the exit status.
    void fail() {
        failed = true;
        closeFd(fd);
    }

    int status() {
        switch (kind) {
            case Connection::None: return absentStatus;
            case Connection::File: return openFile() ? readyStatus : failedStatus;
            case Connection::Command:
                // Notices a command that exited between two characters. Before the first byte fd
                // is -1, and the port reports ready without starting anything.
                if (!failed && fd >= 0 && !commandAlive()) fail();
                return failed ? failedStatus : readyStatus;
        }
        return absentStatus;
    }

    int writeFile(unsigned char byte) {
        if (!openFile()) return failedStatus;
        ssize_t written;
        do {
            written = ::write(fd, &byte, 1);
        } while (written < 0 && errno == EINTR);
        if (written == 1) return readyStatus;
        closeFd(fd);  // reopened at the next character
        return failedStatus;
    }

    int writeCommand(unsigned char byte) {
        if (failed) return failedStatus;
        if (!startCommand()) {
            fail();
            return failedStatus;
        }
        for (int waited = 0;;) {
            const ssize_t written = writeWithoutSigpipe(fd, byte);
            if (written == 1) return readyStatus;
            if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
            // The command is not marked failed here: the pipe stays open and the next character
            // waits anew.
            if (waited >= busyTimeoutMs) return printer::timeOut | printer::selected;
            // If the reader goes away, poll returns at once and the next write ends the loop with
            // EPIPE.
            pollfd ready{fd, POLLOUT, 0};
            poll(&ready, 1, 100);
            waited += 100;
        }
        fail();
        return failedStatus;
    }

    int write(unsigned char byte) {
        switch (kind) {
            case Connection::None: return absentStatus;
            case Connection::File: return writeFile(byte);
            case Connection::Command: return writeCommand(byte);
        }
        return absentStatus;
    }
};

PrinterPorts::PrinterPorts() {
    // The other methods dereference the pointers unchecked, so each slot holds a Port from the
    // start, unconnected until configure.
    for (auto& port : ports_) port = std::make_unique<Port>();
}

// Defined here because destroying the pointers needs the complete Port, whose destructor finishes
// a running job.
PrinterPorts::~PrinterPorts() = default;

bool PrinterPorts::configure(const std::array<std::string, 3>& settings, std::string& error) {
    // All three values are parsed before a port is touched, so a malformed one leaves the existing
    // connections as they were.
    std::array<Connection, 3> kinds{};
    std::array<std::string, 3> targets;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (!parseSetting(settings[i], kinds[i], targets[i])) {
            error = "LOMI_LPT" + std::to_string(i + 1) + ": \"" + settings[i] + "\" is neither file:PATH nor |COMMAND";
            return false;
        }
    }
    for (std::size_t i = 0; i < settings.size(); ++i) {
        // Replacing a Port destroys the old one, which ends its job and may wait for its command.
        ports_[i] = std::make_unique<Port>();
        ports_[i]->kind = kinds[i];
        ports_[i]->target = targets[i];
    }
    return true;
}

bool PrinterPorts::connected(int port) const {
    return port >= 0 && port < portCount && ports_[static_cast<std::size_t>(port)]->kind != Connection::None;
}

int PrinterPorts::status(int port) {
    if (port < 0 || port >= static_cast<int>(ports_.size())) return absentStatus;
    return ports_[port]->status();
}

int PrinterPorts::write(int port, int character) {
    if (port < 0 || port >= static_cast<int>(ports_.size())) return absentStatus;
    // Only the low byte is printed: 0x141 goes out as 0x41.
    return ports_[port]->write(static_cast<unsigned char>(character & 0xFF));
}

void PrinterPorts::finishJobs() {
    for (auto& port : ports_) port->finish();
}

}  // namespace lomi::platform
