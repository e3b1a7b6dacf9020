// What the SDL backend's files call in one another: the event pump hands window and
// audio-device events to the files that own them. Only src/platform/sdl/ includes it.
#pragma once
#include <SDL.h>

// window.cpp: a window event (resize, focus, minimise) from the pump.
void window_sdl_event(const SDL_WindowEvent& e);
// audio_dev.cpp: an audio device plugged in or removed (id as SDL numbers it).
void audio_dev_device_added();
void audio_dev_device_removed(int id);
