// The headless audio device: no sound card; each game step's sound is mixed, and kept in
// an in-memory capture when a run asks for one.
#include "platform/audio_dev.h"

#include <algorithm>
#include <cstddef>

namespace {
AudioFill fill_fn = nullptr;
void* fill_user = nullptr;
bool open = false;
bool missing = false;  // a test pretends there is no device
// The capture grows a second at a time, so a long run never copies what it already holds.
constexpr std::size_t chunk_samples = std::size_t(audio_rate) * 2;
std::vector<std::vector<int16_t>> chunks;
std::size_t captured = 0;      // samples in the chunks
std::size_t capture_cap = 0;   // off until a run sets a limit
std::vector<int16_t> scratch;  // where the sound goes when it is not kept
constexpr int frames_per_step = audio_rate / 60;  // 800
}  // namespace

bool audio_dev_open(AudioFill fill, void* user) {
    fill_fn = fill;
    fill_user = user;
    open = true;
    audio_dev_capture_clear();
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
    const std::size_t n = std::size_t(frames) * 2;
    scratch.resize(n);
    fill_fn(scratch.data(), frames, fill_user);
    // Without a device nothing is kept: what the mixer made is gone, as with no card.
    const std::size_t keep = missing ? 0 : std::min(n, capture_cap - std::min(capture_cap, captured));
    for (std::size_t done = 0; done < keep;) {
        if (chunks.empty() || chunks.back().size() == chunk_samples) {
            chunks.emplace_back();
            chunks.back().reserve(chunk_samples);
        }
        std::vector<int16_t>& c = chunks.back();
        const std::size_t take = std::min(keep - done, chunk_samples - c.size());
        c.insert(c.end(), scratch.begin() + std::ptrdiff_t(done), scratch.begin() + std::ptrdiff_t(done + take));
        done += take;
    }
    captured += keep;
}

void audio_dev_step() { audio_dev_render(frames_per_step); }

const std::vector<int16_t> audio_dev_capture() {
    std::vector<int16_t> out;
    out.reserve(captured);
    for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

void audio_dev_capture_clear() {
    chunks.clear();
    chunks.shrink_to_fit();
    captured = 0;
}

void audio_dev_capture_limit(std::size_t samples) {
    capture_cap = samples;
    audio_dev_capture_clear();
}

bool audio_dev_waiting() { return false; }
