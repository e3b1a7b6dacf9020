// Files: the INI facility, whole-file reads, safe writes, folder listings, path parts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::string save_dir();            // the game's preference folder, ending in '/'
void save_dir_override(const std::string& dir);  // tests and tools: use dir (made if missing) instead

bool file_exists(const std::string& path);
bool dir_make(const std::string& dir);  // with its parents, mode 0700; true when it exists after
bool file_dir_exists(const std::string& path);   // a folder (or a link to one) is there
bool file_read_all(const std::string& path, std::vector<uint8_t>& out);
// Writes text to a temporary file beside path, flushes it, renames it over path and
// flushes the folder: the old file survives any failure. False when it did not happen.
// A new file gets mode; one that exists keeps its own mode, limited to mode.
bool file_write_atomic(const std::string& path, const std::string& text, unsigned mode = 0644);
// The same write done by a thread of its own, so the caller never waits for the disk.
// Writes to one path keep their order; a text queued while an older one for the same
// path still waits replaces it. Results come back through file_writes_collect.
void file_write_later(const std::string& path, const std::string& text, unsigned mode = 0644);
// The newest text queued or being written for path; false when none is on its way.
bool file_write_pending(const std::string& path, std::string& text);
struct FileWriteResult {
    std::string path;
    bool ok = false;
};
// The writes finished since the last call, in the order they finished.
std::vector<FileWriteResult> file_writes_collect();
// Returns once every queued write has finished (their results wait to be collected).
// A program's exit waits the same way.
void file_writes_wait();
bool file_append_text(const std::string& path, const std::string& text);
// Names (not paths) of the files in dir matching a wildcard such as "*.ogg"
// (case-insensitive), sorted.
std::vector<std::string> file_list(const std::string& dir, const std::string& wildcard);
std::string path_dir(const std::string& path);    // up to and including the last '/'
std::string path_name(const std::string& path);   // after the last '/'
std::string path_ext(const std::string& path);    // ".ogg", lower case, "" for none
std::string path_join(const std::string& dir, const std::string& name);

// INI facility: one file open at a time, held in memory. Keys the game does not know
// are kept. A file that does not exist opens empty; one that cannot be parsed is kept
// aside as <path>.broken and opens empty. The file is written with mode 0600: the save
// file holds the leaderboard's key.
bool ini_open(const std::string& path);
bool ini_is_open();
double ini_read_real(const std::string& section, const std::string& key, double def);
// One number from the INI file at path, read as ini_read_real reads it, without opening
// the file for the game: nothing moved aside, the open file left as it is. def when the
// file or the key is missing or cannot be read.
double ini_peek_real(const std::string& path, const std::string& section, const std::string& key, double def);
std::string ini_read_string(const std::string& section, const std::string& key, const std::string& def);
bool ini_key_exists(const std::string& section, const std::string& key);
void ini_write_real(const std::string& section, const std::string& key, double v);
void ini_write_string(const std::string& section, const std::string& key, const std::string& v);
// Writes the file back (atomically, only when something changed) and closes it.
// False when the write failed; the previous file is then untouched.
bool ini_close();
// The same, but the write goes to file_write_later: false only when the text could not be
// made. A file opened while its write is still on its way opens with that newer text.
bool ini_close_later();
