// Developer log: plain German diagnostic lines appended to one file per program run.
#pragma once
#include <cstddef>
#include <string>

#include "platform/sys.h"

extern bool dev_mode;         // developer mode on; read from the save file
extern std::string dev_file;  // path of this run's log file, "" until the first entry

// A long session cannot fill the disk: once an entry would take the file past this size,
// one closing line says the log is full and every later entry of the run is dropped.
// The closing line fits in the tail kept free for it.
constexpr size_t dev_log_max_bytes = 8u << 20;
constexpr size_t dev_log_tail_bytes = 256;

// Appends one entry with a time stamp; nothing at all while developer mode is off. The
// first entry of a run creates the file in the working directory with its two header
// lines. Line breaks in a message become blanks.
void dev_log(const std::string& message);
// Start-up state: developer mode off, no log file yet.
void dev_init();
// Options screen: flips developer mode, logs the switch-on, writes the save file.
void dev_toggle();
// Time stamp of an entry made at t, "2025-03-07 09:05:03".
std::string dev_stamp_of(const LocalTime& t);
// Log file name for a start at t, "dashvane_developer_20250307-090503.log".
std::string dev_file_name(const LocalTime& t);
// n as two digits with a leading zero.
std::string dev_pad2(int n);
