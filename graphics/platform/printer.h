// The parallel printer ports LPT1-LPT3. Each port may be connected, by its
// platform setting, to a file (bytes appended) or to a command that receives
// the bytes on its standard input; an unconnected port reports not ready.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace lomi::platform {

class PrinterPorts {
public:
    // settings[i] is the value of LOMI_LPT(i+1), empty when unset.
    // Syntax: "file:PATH" or "|COMMAND" (or leave empty).
    // Returns false with a message in error when a value is malformed.
    [[nodiscard]] bool configure(const std::array<std::string, 3>& settings, std::string& error);

    static constexpr int portCount = 3;

    // Whether the port's setting connects it to a file or a command.
    bool connected(int port) const;

    int status(int port);                // bits of lomi::platform::printer
    int write(int port, int character);  // status after printing

    // Ends the print job of every port: a command's input is closed so that
    // it can finish (a spooler sends the job only then), and a port whose
    // command failed becomes ready again. The next character starts a new job.
    void finishJobs();

    PrinterPorts();
    ~PrinterPorts();
    PrinterPorts(const PrinterPorts&) = delete;
    PrinterPorts& operator=(const PrinterPorts&) = delete;

private:
    struct Port;
    std::array<std::unique_ptr<Port>, 3> ports_;
};

}  // namespace lomi::platform
