// A folder of the running test's own: fresh and empty, named after the test and the
// process, so tests that run in parallel or one after another never read each other's
// files. It can stand in as the save folder and the working directory (where the
// developer log goes), and is removed, and both given back, when it goes.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"

// The path of such a folder, ending in '/', removed if an earlier run left it behind.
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

// Frames for looking at, in one folder beside the tests' own folders.
inline std::string test_frame_path(const std::string& name) {
    const std::string dir = ::testing::TempDir() + "dv_frames/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + name;
}

// A whole file's bytes; empty when it cannot be read.
inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A text file's lines, without their line ends.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Writes bytes to a file as they are; the path back.
inline std::string put_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    return path;
}

class TestFolder {
public:
    explicit TestFolder(const std::string& tag = "tmp") : dir_(test_save_dir(tag)) {
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
    }
    ~TestFolder() {
        leave();
        std::error_code ec;
        // A test may have taken the rights away to make a write fail.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Ends in '/'; bare() is the same without it.
    const std::string& path() const { return dir_; }
    std::string bare() const { return dir_.substr(0, dir_.size() - 1); }
    std::string file(const std::string& name) const { return dir_ + name; }

    // The save folder from now on; with cwd, the working directory too.
    void enter(bool cwd = true) {
        save_dir_override(dir_);
        entered_ = true;
        if (cwd && was_.empty()) {
            was_ = std::filesystem::current_path();
            std::filesystem::current_path(dir_);
        }
    }
    // Gives both back; called by the destructor.
    void leave() {
        if (entered_) save_dir_override("");
        entered_ = false;
        if (!was_.empty()) {
            std::error_code ec;
            std::filesystem::current_path(was_, ec);
            was_.clear();
        }
    }

private:
    std::string dir_;
    std::filesystem::path was_;
    bool entered_ = false;
};
