// A started headless game whose save folder (and working directory, where the developer
// log goes) is a fresh temporary folder, with helpers to put and read the save file.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/frame.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/sys.h"
#include "present/devlog.h"
#include "progress/save.h"

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dv_save_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
        was = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        save_dir_override(dir);
        sys_language_override("en-GB");
        ASSERT_TRUE(game_startup());
    }
    void TearDown() override {
        game_shutdown();
        dev_mode = false;
        dev_file.clear();
        save_dir_override("");
        sys_language_override("");
        std::filesystem::current_path(was);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Writes the save file's bytes and reads it in as start-up does.
    void load_text(const std::string& bytes) {
        save_flush();  // no write still on its way may land over these bytes
        {
            std::ofstream f(save_path(), std::ios::binary | std::ios::trunc);
            f << bytes;
        }
        save_load();
    }
    static std::string slurp(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string file() const {
        save_flush();
        return slurp(save_path());
    }
    bool has_line(const std::string& line) const { return ("\n" + file()).find("\n" + line + "\n") != std::string::npos; }

    std::string dir;
    std::filesystem::path was;
};
