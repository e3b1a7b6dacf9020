// The loudness meter (ITU-R BS.1770): the K-weighting filter, 100 ms energies, gating.
#include "audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio_dev.h"

namespace {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting at the mixer's rate: a high shelf (+4 dB above about
// 1.7 kHz, the head's effect) and a high pass at about 38 Hz.
void k_weighting(Biquad& shelf, Biquad& hp) {
    const double fs = audio_rate, pi = 3.141592653589793;
    {
        const double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(pi * f0 / fs), vh = std::pow(10.0, g / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(pi * f0 / fs), a0 = 1.0 + k / q + k * k;
        hp.b0 = 1;
        hp.b1 = -2;
        hp.b2 = 1;
        hp.a1 = 2.0 * (k * k - 1.0) / a0;
        hp.a2 = (1.0 - k / q + k * k) / a0;
    }
}

// Mean square of the K-weighted signal, both channels added, per 100 ms; the last block
// is filled up with silence.
std::vector<double> block_energies(const float* lr, size_t n) {
    Biquad s[2], h[2];
    for (int c = 0; c < 2; ++c) k_weighting(s[c], h[c]);
    const size_t block = size_t(audio_rate) / 10;
    std::vector<double> e((n + block - 1) / block, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c) {
            double y = h[c].run(s[c].run(double(lr[i * 2 + size_t(c)])));
            e[i / block] += y * y;
        }
    for (double& x : e) x /= double(block);
    return e;
}

double lufs(double energy) { return energy > 0 ? -0.691 + 10.0 * std::log10(energy) : -200.0; }

// Energies of the 400 ms windows, one every 100 ms, each ending at a block's end; the
// first ones reach back into the silence before the sound.
std::vector<double> windows(const float* lr, size_t n) {
    std::vector<double> e = block_energies(lr, n);
    while (e.size() < 4) e.push_back(0.0);
    std::vector<double> w;
    for (size_t i = 0; i < e.size(); ++i) {
        double sum = 0;
        for (size_t k = 0; k < 4 && k <= i; ++k) sum += e[i - k];
        w.push_back(sum / 4.0);
    }
    return w;
}

}  // namespace

double sfx_class_lufs(SoundClass c) {
    for (const LoudnessTarget& t : sfx_loudness_table)
        if (t.cls == c) return t.lufs;
    return -18.0;
}

double mix_loudness_loudest(const float* lr, size_t n) {
    double best = 0;
    for (double w : windows(lr, n)) best = std::max(best, w);
    return lufs(best);
}

double mix_loudness_loudest_100ms(const float* lr, size_t n) {
    double best = 0;
    for (double e : block_energies(lr, n)) best = std::max(best, e);
    return lufs(best);
}

double mix_loudness_integrated(const float* lr, size_t n) {
    std::vector<double> e = block_energies(lr, n);
    // Gating windows lie wholly inside the sound.
    std::vector<double> w;
    for (size_t i = 3; i < e.size(); ++i) w.push_back((e[i] + e[i - 1] + e[i - 2] + e[i - 3]) / 4.0);
    if (w.empty()) return mix_loudness_loudest(lr, n);
    auto gated_mean = [&](double floor_lufs) {
        double sum = 0;
        size_t k = 0;
        for (double x : w)
            if (lufs(x) > floor_lufs) {
                sum += x;
                ++k;
            }
        return k ? sum / double(k) : 0.0;
    };
    const double abs_mean = gated_mean(-70.0);
    if (abs_mean <= 0) return -200.0;
    return lufs(gated_mean(lufs(abs_mean) - 10.0));
}
