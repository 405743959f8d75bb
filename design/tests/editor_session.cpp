/*
 * Types a scripted design into a headless PC and turns what comes back into values a test can
 * compare. The key pieces from replaceWith and dumpTo are joined into one script, which startPc
 * installs before startEditorScreen switches to graphics. Dumps the script writes come back
 * through readDump and labelledNumbers, while calculatorProperties runs the separate calculator on
 * the same dimensions to give the expected numbers.
 */
#include "design/tests/editor_session.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "design/grid.h"
#include "graphics/platform/cp437.h"
#include "graphics/platform/pc.h"
#include "graphics/screen_services/messages.h"
#include "graphics/screens.h"
#include "section/dimension_rules.h"
#include "tests/support/delivered_drive.h"

namespace lomi::design::testing {

void startPc(const std::string& script, const std::string& adapter) {
    platform::installPc(platform::makeHeadlessPc(
        {.keyScript = script, .adapter = adapter, .driveRoot = test_support::deliveredDriveRoot()}));
}

graphics::Rect startEditorScreen() {
    EXPECT_TRUE(graphics::startGraphicsMode());
    return gridWorkArea(graphics::layout());
}

// Removing leftovers, folders included, means a dump the script never wrote fails in readDump
// instead of passing on old content.
std::filesystem::path DesignTest::scratchFile(const std::string& name) const {
    const std::filesystem::path file = scratch_ / name;
    std::filesystem::remove_all(file);
    return file;
}

// The trailing space lets pieces be joined directly: "30" becomes Esc "30" Enter, ready for the
// next key.
std::string replaceWith(std::string_view typed) {
    // The field offers a value: Esc clears it before typing.
    return "Esc \"" + std::string(typed) + "\" Enter ";
}

std::string dumpTo(const std::filesystem::path& file) { return "text " + file.string() + " "; }

std::vector<std::string> readDump(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "no text dump " << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string shownMessage(int number) { return platform::cp437ToUtf8(services::readMessage(number)); }

std::map<std::string, double> labelledNumbers(const std::vector<std::string>& lines) {
    std::map<std::string, double> numbers;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;) tokens.push_back(token);
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            std::string label;
            // "A = 12" takes the token before the lone sign and "A= 12" strips the sign; "A=12" in
            // one token is skipped.
            if (tokens[i] == "=" && i > 0)
                label = tokens[i - 1];
            else if (tokens[i].size() > 1 && tokens[i].back() == '=')
                label = tokens[i].substr(0, tokens[i].size() - 1);
            else
                continue;
            const std::string& text = tokens[i + 1];
            double value = 0;
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
            // Text that does not start with a number adds no entry, and a label seen twice keeps
            // its last number.
            if (parsed.ec == std::errc{}) numbers[label] = value;
        }
    }
    return numbers;
}

namespace {

// Without a precision, to_chars gives the shortest text that reads back as the same double, so
// nothing is lost on the command line; 40 characters are ample for it.
std::string number(double value) {
    std::array<char, 40> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

}  // namespace

std::map<std::string, double> calculatorProperties(section::ProfileType type, const section::DimensionSet& dimensions) {
    std::string command = std::string(LOMI_SECTION_CALCULATOR) + " " + std::to_string(type);
    for (section::Dimension d : section::enteredDimensions(type))
        command += " " + std::string(section::screenLabel(d)) + "=" + number(dimensions.get(d));
    if (section::asksWeld(type)) command += " a=" + number(dimensions.get(section::Dimension::Throat));

    std::map<std::string, double> properties;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return properties;
    }
    std::string json;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) json.append(buffer.data(), n);
    // The output is read to its end first, then pclose yields the exit status; a nonzero one fails
    // the test but parsing still goes on.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;

    const std::size_t start = json.find("\"properties\":{");
    if (start == std::string::npos) {
        ADD_FAILURE() << command << " gave " << json;
        return properties;
    }
    for (std::size_t i = 0; i < section::propertyCount; ++i) {
        const std::string key = "\"" + std::string(section::propertyName(i)) + "\":";
        // Searching from the properties object keeps an equal key earlier in the output from
        // matching.
        const std::size_t at = json.find(key, start);
        // A property not found is skipped here and shows up in the count check below.
        if (at == std::string::npos) continue;
        properties[std::string(section::propertyName(i))] = std::strtod(json.c_str() + at + key.size(), nullptr);
    }
    EXPECT_EQ(properties.size(), section::propertyCount) << json;
    return properties;
}

}  // namespace lomi::design::testing
