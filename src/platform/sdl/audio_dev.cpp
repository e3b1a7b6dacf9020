// The SDL audio device feeding the mixer from SDL's audio thread.
#include <SDL.h>
#include <dlfcn.h>
#include <cstdio>
#include "platform/audio_dev.h"
#include "platform/sdl/sdl_internal.h"

namespace {
AudioFill fill_fn = nullptr;
void* fill_user = nullptr;
SDL_AudioDeviceID dev = 0;

void sdl_callback(void*, Uint8* stream, int len) {
    int frames = len / 4;
    if (fill_fn) fill_fn(reinterpret_cast<int16_t*>(stream), frames, fill_user);
    else SDL_memset(stream, 0, size_t(len));
}

// ALSA's own error printer: SDL's ALSA driver on a machine without a card would print a
// screenful of "ALSA lib ..." lines before the game's one clear line.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}

bool open_sdl() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms at 48000 Hz
    want.callback = sdl_callback;
    dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) return false;
    SDL_PauseAudioDevice(dev, 0);
    return true;
}
}  // namespace

// Called before SDL starts its audio: the library SDL will load is loaded here first (the
// same one, by its soname) and told to keep its messages to itself. Without ALSA there is
// nothing to quieten.
void audio_dev_quiet_system() {
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsa_quiet);
}

bool audio_dev_open(AudioFill fill, void* user) {
    audio_dev_close();
    fill_fn = fill;
    fill_user = user;
    if (open_sdl()) return true;
    // The one line the player sees about it; the audio screen says the same.
    if (audio_dev_trouble() == AudioDevTrouble::no_system)
        std::fprintf(stderr, "dashvane: the sound system did not start; the game runs silent\n");
    else
        std::fprintf(stderr, "dashvane: no audio device; running silent until one appears\n");
    return false;
}

AudioDevTrouble audio_dev_trouble() {
    if (dev) return AudioDevTrouble::none;
    return SDL_WasInit(SDL_INIT_AUDIO) ? AudioDevTrouble::no_device : AudioDevTrouble::no_system;
}

void audio_dev_simulate_missing(bool) {}

void audio_dev_close() {
    if (dev) SDL_CloseAudioDevice(dev);
    dev = 0;
}

bool audio_dev_active() { return dev != 0; }

void audio_dev_lock() { if (dev) SDL_LockAudioDevice(dev); }
void audio_dev_unlock() { if (dev) SDL_UnlockAudioDevice(dev); }

// SDL's thread pulls the sound as the card needs it: a game step asks nothing here.
void audio_dev_step() {}

// A device appeared (headset plugged in): reopen the default if we had none.
void audio_dev_device_added() {
    if (!dev && fill_fn) open_sdl();
}

// Our device vanished: close it; the next added device reopens the default.
void audio_dev_device_removed(int id) {
    if (dev && SDL_AudioDeviceID(id) == dev) {
        SDL_CloseAudioDevice(dev);
        dev = 0;
        open_sdl();
    }
}

bool audio_dev_waiting() { return false; }
