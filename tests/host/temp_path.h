// A path in the temporary folder that belongs to the running test alone: ctest runs each test in a
// process of its own, many at once.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace hosttest {

inline std::filesystem::path TestTempPath(const std::string& suffix = "") {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() / ("tandrel-" + std::string(test->test_suite_name()) + "-" +
                                                     test->name() + "-" + std::to_string(::getpid()) + suffix);
}

}  // namespace hosttest
