// Helpers for the tests that type a design through the headless PC: a
// scratch folder, key-script pieces, the text grid
// of a saved dump and the calculator's view of the same profile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/layout.h"
#include "section/profile.h"
#include "tests/support/temp_dir.h"

namespace lomi::design::testing {

// Installs a headless PC on the delivered drive that types the script, with
// the given display adapter.
void startPc(const std::string& script, const std::string& adapter = "vga");

// Starts the graphics mode and gives the work area the grid hands its editors.
graphics::Rect startEditorScreen();

// A test with a scratch folder; the program state is fresh for every test
// (tests/state).
class DesignTest : public ::testing::Test {
protected:
    // A file in the test's own scratch folder (removed first).
    std::filesystem::path scratchFile(const std::string& name) const;

private:
    const test_support::TestDirectory scratch_;
};

// Keys that replace the value a prompt offers by `typed`, and confirm it.
std::string replaceWith(std::string_view typed);
// A "text FILE" step.
std::string dumpTo(const std::filesystem::path& file);

// The lines of a text dump written by a script.
std::vector<std::string> readDump(const std::filesystem::path& file);

// A message as the text dump shows it (UTF-8).
std::string shownMessage(int number);

// "label = number" pairs of a text screen: every token ending in "=" (or a
// lone "=") names the number that follows it.
std::map<std::string, double> labelledNumbers(const std::vector<std::string>& lines);

// The properties `lomi-section` gives for the profile of these millimetre
// dimensions (all of the family's, weld as throat), by property name. Fails
// the test when the calculator does not answer.
std::map<std::string, double> calculatorProperties(section::ProfileType type, const section::DimensionSet& dimensions);

}  // namespace lomi::design::testing
