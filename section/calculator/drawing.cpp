// The calculator's DXF drawing: the same composition as the program's DXF
// command, for the profile of the command line, with the title-block texts
// of the delivered message file and the PC's date and time (LOMI_CLOCK).
#include <cstdio>
#include <ostream>

#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "output/dxf_drawing.h"
#include "section/calculator/calculator.h"

namespace lomi::section::calculator {

namespace {

constexpr int exitNotWritten = 3;
constexpr int titleMessages[3] = {239, 241, 242};

// A host file written in binary mode with the DOS line end, so that the
// file is the one the program writes.
class HostFileStream : public output::DxfStream {
public:
    explicit HostFileStream(std::FILE* file) : file_(file) {}
    ~HostFileStream() override {
        if (file_) std::fclose(file_);
    }
    [[nodiscard]] bool writeLine(std::string_view line) override {
        return std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputs("\r\n", file_) >= 0;
    }
    [[nodiscard]] bool close() override {
        if (!file_) return true;
        const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return flushed && closed;
    }

private:
    std::FILE* file_;
};

bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace

bool setDrawingFile(Options& options, std::string_view file, std::string& error) {
    if (options.drawingFile) return refuse(error, "--dxf given twice");
    if (file.empty()) return refuse(error, "--dxf needs a file name");
    options.drawingFile = file;
    return true;
}

bool setDrawingName(Options& options, std::string_view name, std::string& error) {
    if (options.drawingName) return refuse(error, "--name given twice");
    if (name.size() > nameLength)
        return refuse(
            error, "--name \"" + std::string(name) + "\" is longer than " + std::to_string(nameLength) + " characters");
    options.drawingName = name;
    return true;
}

bool checkDrawingOptions(const Options& options, std::string& error) {
    if (options.drawingName && !options.drawingFile) return refuse(error, "--name names the drawing of --dxf");
    if (options.drawingFile && options.batch) return refuse(error, "--dxf draws one profile, not a batch");
    return true;
}

int runDrawing(const Options& options, std::ostream& out, std::ostream& err) {
    std::string error;
    ComputedProfile profile;
    if (computeWords(options.profileWords, profile, error) != exitOk) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    // The JSON (with the classes, when asked) before any file is made, so a
    // profile the rules refuse leaves no drawing behind.
    std::string json;
    if (calculate(options.profileWords, json, error, options.yieldStrength) != exitOk) {
        err << "lomi-section: " << error << '\n';
        return exitBadInput;
    }
    json += '\n';
    // The messages and the clock are the PC's, made without a window.
    platform::Pc& pc = platform::headlessPc();
    output::DrawingInput input;
    input.dimensions = profile.dimensions;
    input.name = std::string(options.drawingName.value_or(""));
    input.xg = profile.record.properties[Property::Xg];
    input.yg = profile.record.properties[Property::Yg];
    for (int i = 0; i < 3; ++i) input.titleLines[i] = services::readMessage(titleMessages[i]);
    input.clock = [&pc] { return pc.dateTime(); };

    // Opened once the messages are read, so that a missing message file
    // leaves no empty drawing behind.
    const std::string file(*options.drawingFile);
    std::FILE* opened = std::fopen(file.c_str(), "wb");
    if (!opened) {
        err << "lomi-section: cannot open \"" << file << "\" for writing\n";
        return exitNotWritten;
    }
    HostFileStream stream(opened);
    if (output::composeDrawing(stream, input) != output::drawingWritten) {
        err << "lomi-section: the profile has no positive drawing scale\n";
        return exitNotWritten;
    }

    out << json;
    out.flush();
    return exitOk;
}

}  // namespace lomi::section::calculator
