// A started headless game with a race screen open, stepped with chosen input flags.
#pragma once
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "stand_in.h"

#include "art/art.h"
#include "audio/audio.h"
#include "audio/mixer.h"
#include "game/frame.h"
#include "core/game.h"
#include "driving/player.h"
#include "input/input.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "race/race.h"
#include "race/race_hooks.h"
#include "track/build.h"
#include "track/catalogue.h"

// Input of one step; every flag not named is released.
struct Keys {
    bool gas = false, brake = false, reset = false, start = false, back = false;
};

class RaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.start("race", {.paint_on_demand = true}));
        // The race screen alone: no traffic, chase bot or awards step with it; the
        // screens above it that it leaves to are stand-ins that only say which one opened.
        race_test_alone = true;
        race_hooks = RaceHooks{};
        race_hooks.title_screen = [] { return stand_in("title"); };
    }
    void TearDown() override {
        race_hooks = RaceHooks{};
        game.stop();
        race_test_alone = false;
    }

    FreshGame game;

    // Opens the race screen on stage of the current cup as a fresh run of mode.
    void open_race(int mode = 0, int stage = 0, int difficulty = 1) {
        run.difficulty = difficulty;
        race_run_begin(RunMode(mode), stage);
        screen_open(race_screen_create());
        screen_apply_pending();
    }

    // One step of the current screen with these flags, then any pending screen change.
    static void step(Keys k = {}) {
        k_left = k_right = k_drift = false;
        k_horn_pressed = false;
        k_up = k_down = k_left_pressed = k_right_pressed = false;
        k_gas = k.gas;
        k_brake = k.brake;
        k_reset_pressed = k.reset;
        k_start_pressed = k.start;
        k_back_pressed = k.back;
        if (Screen* s = screen_current()) s->step();
        screen_apply_pending();
    }

    // Runs the countdown out, so the next step drives.
    static void skip_countdown() {
        for (int i = 0; i < 400 && race.state == RaceState::countdown; ++i) step();
    }

    // Puts the car `before` world units short of the goal line, rolling at speed.
    static void near_goal(double before, double speed = 6000) {
        pl.pos = goal_seg * 200.0 - before;
        pl.speed = speed;
        race.cp_next = checkpoint_count;
    }

    static bool sound_started(const char* name) { return audio_sound_playing(sfx_id(name)); }
};
