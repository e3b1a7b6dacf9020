// The entry points of a fuzz target, as libFuzzer calls them (and replay_main.cpp in the
// normal test build). Every target defines the first; the second only a target that
// needs a started game, so it is weak: a caller tests its address before calling it.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
