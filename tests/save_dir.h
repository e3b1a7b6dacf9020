// A save folder of the running test's own: fresh and empty, named after the test and the
// process, so tests that run in parallel or one after another never read each other's save.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::string test_save_dir(const std::string& tag) {
    std::string name = tag;
    if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("_") + t->test_suite_name() + "_" + t->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string dir = ::testing::TempDir() + "dv_" + name + "_" + std::to_string(getpid()) + "/";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return dir;
}

// Frames for looking at, in one folder beside the tests' save folders.
inline std::string test_frame_path(const std::string& name) {
    const std::string dir = ::testing::TempDir() + "dv_frames/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + name;
}
