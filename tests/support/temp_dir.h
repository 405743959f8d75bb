// A scratch directory for the running test, so that tests run side by side
// (ctest -j, several build trees) never share a file.
#pragma once

#include <filesystem>

namespace lomi::test_support {

// Creates <temporary directory>/lomi-<pid>-<suite>.<test>, empty, and removes
// it again when it goes out of scope, unless the test has failed: then it is
// kept for a look and its path is printed. A second one made in the same test
// gets a numbered name of its own.
class TestDirectory {
public:
    TestDirectory();
    ~TestDirectory();
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace lomi::test_support
