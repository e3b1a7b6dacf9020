// Audio device: SDL output feeding the mixer, or an in-memory capture when headless.
#include <SDL.h>
#include <cstdio>
#include "platform/audio_dev.h"
#include "platform/platform.h"

namespace {
AudioFill fill_fn = nullptr;
void* fill_user = nullptr;
SDL_AudioDeviceID dev = 0;
bool headless_open = false;
std::vector<int16_t> capture;
constexpr size_t capture_cap = size_t(audio_rate) * 2 * 600;  // ten minutes, then it stops growing

void sdl_callback(void*, Uint8* stream, int len) {
    int frames = len / 4;
    if (fill_fn) fill_fn(reinterpret_cast<int16_t*>(stream), frames, fill_user);
    else SDL_memset(stream, 0, size_t(len));
}

bool open_sdl() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms at 44100 Hz
    want.callback = sdl_callback;
    dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) return false;
    SDL_PauseAudioDevice(dev, 0);
    return true;
}
}  // namespace

bool audio_dev_open(AudioFill fill, void* user) {
    audio_dev_close();
    fill_fn = fill;
    fill_user = user;
    if (platform_headless()) {
        headless_open = true;
        capture.clear();
        return true;
    }
    if (open_sdl()) return true;
    std::fprintf(stderr, "dashvane: no audio device; running silent until one appears\n");
    return false;
}

void audio_dev_close() {
    if (dev) SDL_CloseAudioDevice(dev);
    dev = 0;
    headless_open = false;
}

bool audio_dev_active() { return dev != 0 || headless_open; }

void audio_dev_lock() { if (dev) SDL_LockAudioDevice(dev); }
void audio_dev_unlock() { if (dev) SDL_UnlockAudioDevice(dev); }

void audio_dev_render(int frames) {
    if (!headless_open || !fill_fn || frames <= 0) return;
    if (capture.size() + size_t(frames) * 2 > capture_cap) return;
    size_t at = capture.size();
    capture.resize(at + size_t(frames) * 2);
    fill_fn(&capture[at], frames, fill_user);
}

std::vector<int16_t>& audio_dev_capture() { return capture; }

// A device appeared (headset plugged in): reopen the default if we had none.
void audio_dev_device_added() {
    if (!dev && fill_fn && !platform_headless()) open_sdl();
}

// Our device vanished: close it; the next added device reopens the default.
void audio_dev_device_removed(int id) {
    if (dev && SDL_AudioDeviceID(id) == dev) {
        SDL_CloseAudioDevice(dev);
        dev = 0;
        open_sdl();
    }
}
