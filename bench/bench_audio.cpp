// Audio costs: one frame of mixing with music and effects, the synthesiser, start-up work.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/audio.h"
#include "audio/effects.h"
#include "audio/synth.h"
#include "core/embed.h"

namespace {

// One game frame of audio (735 stereo frames) with a stage track, the engine, the skid
// and a handful of one-shots; frames per second of CPU time against 44100 real-time.
void BM_MixerFrame(benchmark::State& state) {
    audio_reset();
    music_play(sfx_id("mus_stage04"));
    int eng = sfx_play("snd_engine", 2, true);
    audio_set_pitch(eng, 1.7);
    sfx_play("snd_skid", 4, true);
    std::vector<int16_t> out(735 * 2);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 20 == 0) {
            sfx_play("snd_coin", 5);
            sfx_play("snd_crash", 8);
        }
        mixer_fill(out.data(), 735, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()) * 735 / 44100,
                                                      benchmark::Counter::kIsRate);
    mixer_silence();
}
BENCHMARK(BM_MixerFrame);

// The synthesiser alone on one track, a second of music per iteration.
void BM_SynthSecond(benchmark::State& state, const char* name) {
    std::string err;
    synth_reset();
    int sc = synth_parse(embed_get(std::string("music/") + name + ".txt"), name, err);
    MusicPlayerPtr p = synth_player_new(sc);
    std::vector<float> lr(44100 * 2);
    for (auto _ : state) {
        std::fill(lr.begin(), lr.end(), 0.0f);
        synth_render(*p, lr.data(), 44100, true);
        benchmark::DoNotOptimize(lr.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    audio_reset();  // the scores again, for the benchmarks that follow
}
BENCHMARK_CAPTURE(BM_SynthSecond, title, "title")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthSecond, stage04, "stage04")->Unit(benchmark::kMillisecond);

// Start-up: every effect synthesised, every score parsed.
void BM_StartupSounds(benchmark::State& state) {
    for (auto _ : state) {
        size_t n = 0;
        for (const std::string& e : sfx_effect_names()) n += sfx_synth(e).size();
        std::string err;
        for (const std::string& t : audio_track_names())
            n += size_t(synth_parse(embed_get("music/" + t + ".txt"), t, err));
        benchmark::DoNotOptimize(n);
        synth_reset();
    }
}
BENCHMARK(BM_StartupSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
