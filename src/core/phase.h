// Marks of the start-up phases, for whoever wants to time them (dashvane_sim's start-up
// report installs the hook); without a hook a mark costs one test.
#pragma once

using StartupPhaseHook = void (*)(const char* phase);
inline StartupPhaseHook startup_phase_hook = nullptr;

// Called as each phase ends, with what it did ("art painted").
inline void startup_phase(const char* phase) {
    if (startup_phase_hook) startup_phase_hook(phase);
}
