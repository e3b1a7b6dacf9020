// Shared by the fuzz targets: a started headless game (once per process) and a scratch
// file that a target writes its input to when the code under test reads files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Starts the game once, with a save folder of the process's own; later calls do nothing.
void fuzz_game_once();
// Writes the input to a file of the process's own with the given name and returns its path.
std::string fuzz_scratch_file(const std::string& name, const uint8_t* data, size_t size);
