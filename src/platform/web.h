// Browser backend only (src/platform/web/): what the page's start needs besides the
// platform headers.
#pragma once

// The save folder lives in the browser's IndexedDB, mounted at web_save_dir. Loading it
// is asynchronous: done runs once its files are in place (ok false: the browser keeps no
// storage for the page, and the game starts from defaults, saving only for this visit).
inline constexpr const char* web_save_dir = "/save/";
void web_storage_load(void (*done)(bool ok));
// Tests: from now on one step per animation frame, each drawn, and sys_ms counting from 0
// by the steps run (1000/60 ms each), as headless, so that a recorded run replays exactly
// (the renderer writes back where it drew the cars, and some of the game reads the clock).
// Off: steps paced by the page's clock, and that clock.
void web_lockstep(bool on);
// Tests: fn sees every key change the pump hands to the game, in order (nullptr: none).
void web_key_watch(void (*fn)(int vk, bool down));
