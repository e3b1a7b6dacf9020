// A started headless game in a fresh folder: the save folder and the working directory
// (where the developer log goes) are a folder of the test's own, the system language is
// English unless a test names another, and stopping undoes all of it. Every test that
// starts the game starts it through here.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_folder.h"

#include "art/art.h"
#include "core/game.h"
#include "game/frame.h"
#include "platform/sys.h"
#include "present/devlog.h"

struct GameStart {
    std::string language = "en-GB";  // what the system says; "" for the environment's
    bool paint_on_demand = false;    // sprites painted only if a test draws or measures one
    bool cwd = true;                 // the folder is the working directory too
};

class FreshGame {
public:
    ~FreshGame() { stop(); }

    // The folder, the language and the art made ready; the game is not started yet.
    void prepare(const std::string& tag, const GameStart& how = {}) {
        stop();
        folder_.emplace(tag);
        folder_->enter(how.cwd);
        sys_language_override(how.language);
        art_paint_on_demand(how.paint_on_demand);
    }
    // Start-up in the folder that prepare made.
    bool startup() {
        started_ = true;  // a start-up that fails half way is shut down all the same
        return game_startup();
    }
    bool start(const std::string& tag, const GameStart& how = {}) {
        prepare(tag, how);
        return startup();
    }
    // A second start of the same game on what the first one left in the folder.
    bool restart() {
        shutdown();
        return startup();
    }
    // The game ends; the folder stays for a test to look at what it left.
    void shutdown() {
        if (started_) game_shutdown();
        started_ = false;
    }
    void stop() {
        shutdown();
        if (!folder_) return;
        dev_mode = false;
        dev_file.clear();
        sys_language_override("");
        art_paint_on_demand(false);
        folder_.reset();
    }

    const std::string& dir() const { return folder_->path(); }
    std::string file(const std::string& name) const { return folder_->file(name); }

private:
    std::optional<TestFolder> folder_;
    bool started_ = false;
};
