// A started headless game in a fresh folder (save folder and working directory, where the
// developer log goes) with developer mode on, and helpers to wait for the leaderboard.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "game_fixture.h"

#include "game/frame.h"
#include "net/online.h"
#include "platform/files.h"
#include "platform/http.h"
#include "present/devlog.h"

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start("online"));
        dev_mode = true;
        dev_file.clear();
    }
    void TearDown() override {
        game.stop();
        http_reset();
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

    FreshGame game;
};
