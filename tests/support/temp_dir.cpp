#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace lomi::test_support {
namespace {

// Only characters that need no quoting in a shell or a key script.
std::string fileNameOf(const std::string& text) {
    std::string name;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        name += plain ? c : '_';
    }
    // Room for the pid and a number within the usual 255-byte limit of a name.
    if (name.size() > 200) name.resize(200);
    return name;
}

std::string runningTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "outside-a-test";
    return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

TestDirectory::TestDirectory() {
    // Numbered by how many this test has made before, so the names do not
    // depend on anything but the test and the process.
    static std::string lastTest;
    static int madeInLastTest = 0;
    const std::string test = runningTestName();
    madeInLastTest = test == lastTest ? madeInLastTest + 1 : 1;
    lastTest = test;

    std::string name = "lomi-" + std::to_string(::getpid()) + "-" + test;
    if (madeInLastTest > 1) name += "-" + std::to_string(madeInLastTest);
    path_ = std::filesystem::path(::testing::TempDir()) / fileNameOf(name);

    std::error_code error;
    std::filesystem::remove_all(path_, error);
    std::filesystem::create_directories(path_, error);
    EXPECT_FALSE(error) << "cannot create the test directory " << path_ << ": " << error.message();
}

TestDirectory::~TestDirectory() {
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "test files kept in %s\n", path_.c_str());
        return;
    }
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

}  // namespace lomi::test_support
