// The headless audio device: no sound card; each game step's sound is rendered into an
// in-memory capture that tests can read.
#include "platform/audio_dev.h"
#include <cstddef>

namespace {
AudioFill fill_fn = nullptr;
void* fill_user = nullptr;
bool open = false;
bool missing = false;
std::vector<int16_t> capture;
std::vector<int16_t> scratch;  // where the sound goes once the capture is full
std::size_t capture_cap = std::size_t(audio_rate) * 2 * 600;  // ten minutes, then it stops growing
constexpr int frames_per_step = audio_rate / 60;                // 800
}  // namespace

bool audio_dev_open(AudioFill fill, void* user) {
    fill_fn = fill;
    fill_user = user;
    open = true;
    capture.clear();
    return true;
}

void audio_dev_close() { open = false; }
bool audio_dev_active() { return open && !missing; }
AudioDevTrouble audio_dev_trouble() { return missing ? AudioDevTrouble::no_device : AudioDevTrouble::none; }
void audio_dev_simulate_missing(bool m) { missing = m; }
void audio_dev_lock() {}
void audio_dev_unlock() {}

void audio_dev_render(int frames) {
    if (!open || !fill_fn || frames <= 0) return;
    if (missing) {
        scratch.resize(std::size_t(frames) * 2);
        fill_fn(scratch.data(), frames, fill_user);
        return;
    }
    if (capture.size() + std::size_t(frames) * 2 > capture_cap) {
        scratch.resize(std::size_t(frames) * 2);
        fill_fn(scratch.data(), frames, fill_user);
        return;
    }
    std::size_t at = capture.size();
    capture.resize(at + std::size_t(frames) * 2);
    fill_fn(&capture[at], frames, fill_user);
}

void audio_dev_step() { audio_dev_render(frames_per_step); }

std::vector<int16_t>& audio_dev_capture() { return capture; }

void audio_dev_capture_limit(std::size_t samples) {
    capture_cap = samples;
    if (capture.size() > capture_cap) {
        capture.resize(capture_cap);
        capture.shrink_to_fit();
    }
}
