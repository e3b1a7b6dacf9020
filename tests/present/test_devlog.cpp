// Developer log: the size bound and one line per entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_folder.h"

#include "present/devlog.h"

namespace {

// The log lies in the working directory: each test runs in a fresh one.
class DevLogBound : public ::testing::Test {
protected:
    void SetUp() override {
        folder.enter();
        dev_mode = true;
        dev_file.clear();
    }
    void TearDown() override {
        dev_mode = false;
        dev_file.clear();
    }
    static std::vector<std::string> lines(const std::string& path) { return file_lines(path); }
    TestFolder folder{"devlog_bound"};
};

}  // namespace

TEST_F(DevLogBound, StopsAtTheBoundWithOneClosingLine) {
    const std::string answer(60000, 'A');  // a long leaderboard answer
    // Whole entries that fit by text alone, rounded down. The 20 extra rounds push the log well
    // past the bound.
    const size_t fits = dev_log_max_bytes / answer.size();
    for (size_t i = 0; i < fits + 20; ++i) dev_log("online_result: Antwort: " + answer);
    ASSERT_NE(dev_file, "");
    EXPECT_EQ(std::filesystem::path(dev_file).parent_path(), "") << "a relative name";
    const auto size = std::filesystem::file_size(dev_file);
    EXPECT_LE(size, dev_log_max_bytes);
    EXPECT_GT(size, dev_log_max_bytes - answer.size() - dev_log_tail_bytes) << "filled up to the bound";

    dev_log("Developer-Modus AN");
    EXPECT_EQ(std::filesystem::file_size(dev_file), size) << "nothing more after the closing line";
    const auto l = lines(dev_file);
    // Stops here if too short, since the lines below index from the end.
    ASSERT_GE(l.size(), 4u);
    // The first 21 characters of a line are a prefix of fixed width; the entry's own text starts
    // after it.
    EXPECT_EQ(l.back().substr(21), "Protokoll voll, weitere Eintraege werden nicht geschrieben");
    EXPECT_EQ(l[l.size() - 2].substr(21, 14), "online_result:");

    // The next program run starts a file of its own with room again.
    dev_file.clear();
    dev_log("Developer-Modus AN");
    const auto fresh = lines(dev_file);
    // A new file carries two lines of its own before the first entry, so that entry is at index 2.
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_EQ(fresh[2].substr(21), "Developer-Modus AN");
}

TEST_F(DevLogBound, AnEntryStaysOnOneLine) {
    dev_log("online_result: Anfrage 3 (submit) HTTP 200 Status 0 Antwort: {\"ok\":\n true}\r\n\x1b[2J");
    const auto l = lines(dev_file);
    ASSERT_EQ(l.size(), 3u);
    // Each control character turns into one blank. The \n before " true" makes two blanks with the
    // one already there, and \r, \n and \x1b make three before "[2J".
    EXPECT_EQ(l[2].substr(21), "online_result: Anfrage 3 (submit) HTTP 200 Status 0 Antwort: {\"ok\":  true}   [2J");
}
