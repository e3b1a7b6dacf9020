// A started headless game whose save folder (and working directory, where the developer
// log goes) is a fresh temporary folder, with helpers to put and read the save file.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

#include "core/game.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "progress/save.h"

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start("save"));
        dir = game.dir();
    }
    void TearDown() override { game.stop(); }
    // Writes the save file's bytes and reads it in as start-up does.
    void load_text(const std::string& bytes) {
        save_flush();  // no write still on its way may land over these bytes
        put_file(save_path(), bytes);
        save_load();
    }
    std::string file() const {
        save_flush();
        return slurp(save_path());
    }
    bool has_line(const std::string& line) const { return ("\n" + file()).find("\n" + line + "\n") != std::string::npos; }

    FreshGame game;
    std::string dir;
};
