// Audio output device feeding the mixer; no device at all is fine (the game runs silent).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int audio_rate = 48000;   // frames per second, stereo int16 interleaved
// Fills frames stereo frames into out; called on the audio thread (SDL) or from
// audio_dev_render (headless), always with the device lock held.
using AudioFill = void (*)(int16_t* out, int frames, void* user);

// Opens the default device with a buffer of about 20 ms. False means silent: the fill
// function is kept and the device is reopened when one appears.
bool audio_dev_open(AudioFill fill, void* user);
void audio_dev_close();
bool audio_dev_active();
// Why nothing can be heard while no device is open: the sound system itself did not start,
// or it runs and has no output device (yet: one plugged in later is taken up).
enum class AudioDevTrouble { none, no_system, no_device };
AudioDevTrouble audio_dev_trouble();
// Headless backend only: behaves as a machine without a sound card (tests of what the
// game shows then); the capture stays empty meanwhile.
void audio_dev_simulate_missing(bool missing);
void audio_dev_lock();             // around any change of state the fill function reads
void audio_dev_unlock();
// One game step has passed. The headless device renders that step's sound into its
// capture; a real device is pulled by its own thread and takes nothing here.
void audio_dev_step();
// True while the device is open but held silent until the player presses a key, clicks or
// touches (a browser starts a page's sound only then); never on the desktop or headless.
bool audio_dev_waiting();
// Headless backend only: runs the fill function for frames frames and appends them to
// the capture while it holds less than its limit; the mixer runs on either way.
void audio_dev_render(int frames);
// A copy of what was captured (interleaved stereo samples). Const, so that a caller
// cannot mistake clearing the copy for clearing the capture.
const std::vector<int16_t> audio_dev_capture();
void audio_dev_capture_clear();
// The capture is off until a run sets a limit in samples (0 switches it off again);
// setting one starts a new, empty capture.
void audio_dev_capture_limit(std::size_t samples);
