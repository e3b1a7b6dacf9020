// A started headless game in a fresh folder (save folder and working directory, where the
// developer log goes) with developer mode on, and helpers to wait for the leaderboard.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "game/frame.h"
#include "net/online.h"
#include "platform/files.h"
#include "platform/http.h"
#include "present/devlog.h"

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dv_online_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
        was = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        save_dir_override(dir);
        ASSERT_TRUE(game_startup());
        dev_mode = true;
        dev_file.clear();
    }
    void TearDown() override {
        game_shutdown();
        http_reset();
        dev_mode = false;
        dev_file.clear();
        save_dir_override("");
        std::filesystem::current_path(was);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static std::string slurp(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string log() const { return dev_file.empty() ? std::string() : slurp(dev_file); }
    // Polls the client as the frame loop does until done() holds or seconds pass.
    static bool pump_until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            online_poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::string dir;
    std::filesystem::path was;
};
