/*
 * Drives the three printer ports through their status bits and checks the bytes that arrive in a
 * file or at a command. A port is first given its setting by configure, then takes single bytes
 * through write, and finishJobs or the destructor ends a running job. Failures of the file or
 * command show up in the status returned, not in configure. Commands run as separate processes, so
 * tests that wait for one to fail poll within a limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "graphics/platform/pc.h"
#include "graphics/platform/printer.h"
#include "tests/support/temp_dir.h"

namespace lomi::platform {
namespace {

namespace fs = std::filesystem;

// Both good bits must be set and all three error bits clear; a status of 0 is therefore not ready.
bool ready(int status) {
    return (status & (printer::notBusy | printer::selected)) == (printer::notBusy | printer::selected) &&
           (status & (printer::outOfPaper | printer::ioError | printer::timeOut)) == 0;
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the status of the last byte only, and 0 for an empty text. The cast keeps bytes such as
// 0xE0 from turning negative where char is signed.
int print(PrinterPorts& ports, int port, const std::string& text) {
    int status = 0;
    for (char c : text) status = ports.write(port, static_cast<unsigned char>(c));
    return status;
}

class PrinterTest : public testing::Test {
protected:
    void connect(PrinterPorts& ports, const std::string& lpt1, const std::string& lpt2 = "") {
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(ports.configure({lpt1, lpt2, ""}, error)) << error;
    }

    const test_support::TestDirectory scratch_;
    const fs::path dir_ = scratch_.path();
};

TEST_F(PrinterTest, UnconnectedPortsAreNotReady) {
    PrinterPorts ports;
    // Ports count from 0 to 2; -1 and 3 lie outside and must answer like unconnected ones.
    for (int port : {0, 1, 2, -1, 3}) {
        EXPECT_EQ(ports.status(port), printer::timeOut | printer::ioError) << port;
        EXPECT_FALSE(ready(ports.write(port, 'A'))) << port;
    }
}

TEST_F(PrinterTest, MalformedSettingsAreRefusedNamingThePort) {
    // The prefix must be in lower case and stand first, and a path or a command that is not blank
    // must follow it.
    for (const char* value : {"lp", "file:", "|", "|  ", "FILE:x", " |lp"}) {
        PrinterPorts ports;
        std::string error;
        EXPECT_FALSE(ports.configure({"", value, ""}, error)) << value;
        EXPECT_NE(error.find("LOMI_LPT2"), std::string::npos) << error;
    }
}

TEST_F(PrinterTest, FilePortAppendsEveryByte) {
    const fs::path out = dir_ / "lpt1.txt";
    std::ofstream(out, std::ios::binary) << "old\n";
    {
        PrinterPorts ports;
        connect(ports, "file:" + out.string());
        EXPECT_TRUE(ready(ports.status(0)));
        EXPECT_FALSE(ready(ports.status(1)));
        // The length is given because the text contains a NUL, at which a plain literal would end.
        EXPECT_TRUE(ready(print(ports, 0, std::string("line\n\r\0\xE0", 8))));
        // Written at once: nothing waits in a buffer for the end of the run.
        EXPECT_EQ(slurp(out), std::string("old\nline\n\r\0\xE0", 12));
        ports.finishJobs();
        // Ending a job does not disconnect the port: the next byte is appended to the same file.
        EXPECT_TRUE(ready(print(ports, 0, "x")));
    }
    EXPECT_EQ(slurp(out), std::string("old\nline\n\r\0\xE0x", 13));
}

TEST_F(PrinterTest, FileThatCannotBeOpenedIsAnIoError) {
    PrinterPorts ports;
    // configure accepts the path although its folder is missing; the error appears when the port
    // is used.
    connect(ports, "file:" + (dir_ / "missing" / "lpt1.txt").string());
    EXPECT_TRUE(ports.status(0) & printer::ioError);
    EXPECT_TRUE(ports.write(0, 'A') & printer::ioError);
    // Once the directory exists the port works.
    fs::create_directories(dir_ / "missing");
    EXPECT_TRUE(ready(ports.write(0, 'A')));
}

TEST_F(PrinterTest, CommandPortFeedsTheCommandsInput) {
    const fs::path out = dir_ / "printed.txt";
    const std::string text = "Profile HEA 200\r\n\x0c";
    {
        PrinterPorts ports;
        connect(ports, "|cat > '" + out.string() + "'");
        EXPECT_TRUE(ready(ports.status(0)));
        EXPECT_TRUE(ready(print(ports, 0, text)));
        ports.finishJobs();  // the command sees the end of its input and finishes
        EXPECT_EQ(slurp(out), text);
        // This starts the command anew, and its ">" empties the file, so only the second text
        // remains at the end.
        EXPECT_TRUE(ready(print(ports, 0, "second job")));
    }
    // Destroying the ports ends the job too.
    EXPECT_EQ(slurp(out), "second job");
}

TEST_F(PrinterTest, CommandThatStopsReadingGivesAnIoErrorAndNoSignal) {
    PrinterPorts ports;
    // Closes its input at once but stays alive, so the write itself hits the
    // broken pipe.
    connect(ports, "|exec 0<&-; sleep 1");
    int status = 0;
    // The first bytes may still enter the pipe before the shell closes its input, so writing goes
    // on until the error shows, at most 2000 times.
    for (int i = 0; i < 2000 && !(status & printer::ioError); ++i) {
        status = ports.write(0, 'A');
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(status, printer::notBusy | printer::ioError);
    EXPECT_FALSE(ready(ports.status(0)));
    EXPECT_FALSE(ready(ports.write(0, 'B')));
    // The error stays through further calls until the job is finished; after that the port is
    // ready for a new one.
    ports.finishJobs();
    EXPECT_TRUE(ready(ports.status(0)));
}

TEST_F(PrinterTest, CommandThatExitsIsSeenByTheStatus) {
    PrinterPorts ports;
    connect(ports, "|exit 3", "|/nonexistent/lp 2>/dev/null");
    for (int port : {0, 1}) {
        int status = ports.write(port, 'A');
        // The command may still be starting when the byte is written, so its exit is awaited for
        // up to 500 times 10 ms, about 5 seconds.
        for (int i = 0; i < 500 && ready(status); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            status = ports.status(port);
        }
        EXPECT_TRUE(status & printer::ioError) << port;
    }
}

}  // namespace
}  // namespace lomi::platform
