// Helpers shared by the audio tests: rendering the mixer, test tones, files.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_folder.h"

#include "audio/audio.h"
#include "audio/mixer.h"
#include "platform/audio_dev.h"

namespace fx {

// Runs the mixer's fill function for frames stereo frames.
inline std::vector<int16_t> render(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    mixer_fill(out.data(), frames, nullptr);
    return out;
}

// Largest change between neighbouring samples of one channel, full scale 1.
inline double max_step(const std::vector<int16_t>& s, int ch = 0) {
    double m = 0;
    for (size_t i = 2 + size_t(ch); i < s.size(); i += 2) m = std::max(m, std::fabs(double(s[i]) - s[i - 2]) / 32768.0);
    return m;
}

inline double peak(const std::vector<int16_t>& s) {
    double m = 0;
    for (int16_t x : s) m = std::max(m, std::fabs(double(x)) / 32768.0);
    return m;
}

// Upward zero crossings of the left channel: cycles of a tone.
inline int cycles(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 2; i < s.size(); i += 2) n += (s[i - 2] < 0 && s[i] >= 0) ? 1 : 0;
    return n;
}

inline std::vector<int16_t> sine(double hz, double seconds, double amp, int rate = audio_rate, int channels = 1) {
    std::vector<int16_t> v;
    size_t n = size_t(seconds * rate);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(int16_t(std::lround(amp * 32767 * std::sin(6.283185307179586 * hz * double(i) / rate))));
    return v;
}

inline std::vector<int16_t> dc(double level, double seconds) {
    return std::vector<int16_t>(size_t(seconds * audio_rate), int16_t(std::lround(level * 32767)));
}

inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace fx
