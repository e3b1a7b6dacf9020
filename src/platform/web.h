// Browser backend only (src/platform/web/): what the page's start needs besides the
// platform headers.
#pragma once

// The save folder lives in the browser's IndexedDB, mounted at web_save_dir. Loading it
// is asynchronous: done runs once its files are in place (ok false: the browser keeps no
// storage for the page, and the game starts from defaults, saving only for this visit).
inline constexpr const char* web_save_dir = "/save/";
void web_storage_load(void (*done)(bool ok));
