// Calls the race screen makes into traffic, the chase, awards, the pause menu, sky events,
// the LAN and the screens it leaves to. The top layer connects them at start-up
// (game_install_hooks); a hook left null is skipped, so a test can run the race alone.
#pragma once
#include <memory>
#include <span>

#include "core/game.h"
#include "road/render.h"
#include "track/catalogue.h"

struct RaceHooks {
    // Traffic: fills the pool for a new stage, moves it one step (live: the player's car
    // takes part), and hands its cars to the road renderer.
    void (*traffic_init)(int count) = nullptr;
    void (*traffic_update)(double dt, bool live) = nullptr;
    std::span<RenderCar> (*traffic_cars)() = nullptr;
    // Chase: the bot's step in the driving state, the helicopter over the runner (given
    // where the renderer drew the rival in this frame, sx < 0 when it did not).
    void (*chase_bot_update)(double dt) = nullptr;
    void (*chase_heli_draw)(double sx, double sy, double scale) = nullptr;
    // Awards: stage start, every driving step, the goal line, and the award toast.
    void (*award_note_stage)(int stage) = nullptr;
    void (*award_note_speed)(double dt) = nullptr;
    void (*award_note_goal)() = nullptr;
    void (*award_toast_update)(double dt) = nullptr;
    void (*award_toast_draw)() = nullptr;
    // Pause menu: opens on the back button, then takes every step and draws over the race.
    void (*pause_begin)() = nullptr;
    void (*pause_step)() = nullptr;
    void (*pause_draw)() = nullptr;
    // Sky events: one step of the sleigh and the fireworks.
    void (*sky_event_update)(double dt, const StageInfo& st) = nullptr;
    // LAN: this machine's race is over (race time in milliseconds, score); the result
    // screen closes the connection when the duel's verdict has been seen.
    void (*net_finish)(double ms, double score) = nullptr;
    void (*net_close)() = nullptr;
    // Screens the race and the result screen leave to, installed by the top layer; with
    // one left null the current screen stays.
    std::unique_ptr<Screen> (*result_screen)() = nullptr;
    std::unique_ptr<Screen> (*title_screen)() = nullptr;
    std::unique_ptr<Screen> (*name_entry_screen)() = nullptr;
};
extern RaceHooks race_hooks;
