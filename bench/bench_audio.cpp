// Audio costs: one frame of mixing with music and effects, the synthesiser, start-up work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "audio/effects.h"
#include "audio/synth.h"
#include "core/embed.h"
#include "core/game.h"
#include "game/frame.h"
#include "platform/audio_dev.h"
#include "support/autopilot.h"
#include "support/replay.h"

namespace {

// One game frame of audio (audio_rate / 60 stereo frames) with a stage track and every
// effect voice busy: the engine, the skid and the siren looping, the rest one-shots that
// are started again as they end. cpu_pct is the share of one core the mixer needs to keep
// up in real time.
void BM_MixerFrame(benchmark::State& state, const char* track) {
    audio_reset();
    music_play(sfx_id(track));
    int eng = sfx_play("snd_engine", 2, true);
    audio_set_pitch(eng, 2.1);
    sfx_play("snd_skid", 4, true);
    sfx_play("snd_siren", 6, true);
    const char* shots[] = {"snd_crash", "snd_coin", "snd_checkpoint", "snd_boost", "snd_horn", "snd_award",
                           "snd_gear",  "snd_reset", "snd_plasma",     "snd_shout", "snd_timeup"};
    const int frames = audio_rate / 60;
    std::vector<int16_t> out(size_t(frames) * 2);
    size_t k = 0;
    double mixing = 0;  // seconds spent in the fill alone
    int least = 1000;
    for (auto _ : state) {
        while (audio_voices_busy() < mixer_voices + 1) sfx_play(shots[k++ % std::size(shots)], 5);
        least = std::min(least, audio_voices_busy());
        auto t0 = std::chrono::steady_clock::now();
        mixer_fill(out.data(), frames, nullptr);
        mixing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_pct"] = 100.0 * mixing / (double(state.iterations()) / 60.0);
    state.counters["voices"] = least;
    mixer_silence();
}
BENCHMARK_CAPTURE(BM_MixerFrame, stage04, "mus_stage04");
BENCHMARK_CAPTURE(BM_MixerFrame, title, "mus_title");


// The synthesiser alone on one track, a second of music per iteration.
void BM_SynthSecond(benchmark::State& state, const char* name) {
    std::string err;
    synth_reset();
    int sc = synth_parse(embed_get(std::string("music/") + name + ".txt"), name, err);
    MusicPlayerPtr p = synth_player_new(sc);
    std::vector<float> lr(size_t(audio_rate) * 2);
    for (auto _ : state) {
        std::fill(lr.begin(), lr.end(), 0.0f);
        synth_render(*p, lr.data(), audio_rate, true);
        benchmark::DoNotOptimize(lr.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    audio_reset();  // the scores again, for the benchmarks that follow
}
// Every track, so the heaviest is in sight.
const bool synth_benchmarks = [] {
    for (const std::string& t : audio_track_names()) {
        benchmark::RegisterBenchmark(("BM_SynthSecond/" + t).c_str(), [t](benchmark::State& st) { BM_SynthSecond(st, t.c_str()); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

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

// A player's music folder as found in the wild: ten files that only look like music, a
// 48 kHz OGG, a 22.05 kHz MP3 and a five-minute WAV, made here with sox, oggenc and lame.
// Returns the folder, or "" when one of the tools is missing.
std::string make_music_folder() {
    for (const char* tool : {"sox", "oggenc", "lame"})
        if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) return "";
    char tmpl[] = "/tmp/dv_bench_music_XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    const std::string d = tmpl;
    uint32_t s = 12345;
    auto junk = [&](const std::string& name, size_t bytes, const char* head) {
        FILE* f = std::fopen((d + "/" + name).c_str(), "wb");
        if (!f) return;
        if (head) std::fputs(head, f);
        for (size_t i = 0; i < bytes; ++i) {
            s = s * 1664525u + 1013904223u;
            std::fputc(int(s >> 24), f);
        }
        std::fclose(f);
    };
    for (int i = 0; i < 4; ++i) junk("junk" + std::to_string(i) + ".mp3", 200000 + size_t(i) * 50000, nullptr);
    for (int i = 4; i < 7; ++i) junk("junk" + std::to_string(i) + ".ogg", 100000 + size_t(i) * 1000, nullptr);
    junk("junk7.ogg", 50000, "OggS");
    junk("junk8.wav", 3000, "RIFF");
    junk("junk9.mp3", 230000, "ID3");
    const std::string q = " >/dev/null 2>&1";
    bool ok = std::system(("sox -n -r 48000 -c 2 -b 16 " + d + "/s48.wav synth 20 sine 440 sine 10000 vol 0.4" + q).c_str()) == 0 &&
              std::system(("oggenc -Q -q 5 -o " + d + "/tone48.ogg " + d + "/s48.wav" + q).c_str()) == 0 &&
              std::system(("sox -n -r 22050 -c 2 -b 16 " + d + "/s22.wav synth 20 sine 330 sine 5000 vol 0.4" + q).c_str()) == 0 &&
              std::system(("lame --quiet -b 128 " + d + "/s22.wav " + d + "/tone22.mp3" + q).c_str()) == 0 &&
              std::system(("sox -n -r 44100 -c 2 -b 16 " + d + "/long5min.wav synth 300 pinknoise vol 0.2" + q).c_str()) == 0;
    std::filesystem::remove(d + "/s48.wav");
    std::filesystem::remove(d + "/s22.wav");
    if (!ok) {
        std::filesystem::remove_all(d);
        return "";
    }
    return d;
}

// A headless race on the player's own music with the folder above, paced at 60 frames a
// second as a player sees it: every two seconds the own track is stopped, as if it had
// ended, so the next file is looked for. Reports the worst frame (step, draw and the
// step's sound) in the frames around those changes and over the whole race.
void BM_RaceOwnMusicTrackChanges(benchmark::State& state) {
    const std::string folder = make_music_folder();
    if (folder.empty()) {
        state.SkipWithError("sox, oggenc or lame is missing");
        return;
    }
    double worst_change = 0, worst_any = 0, worst_tick = 0, worst_cpu = 0;
    long changes = 0;
    std::vector<double> all;
    for (auto _ : state) {
        ReplayEnv env;
        if (!env.ok() || !game_startup()) {
            state.SkipWithError("no game");
            break;
        }
        std::string err;
        if (!run_start_apply(RunStart{RunStart::Kind::stage_race, 0, 0, 1, 0, ""}, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
        autopilot_on(AutopilotConfig{});
        custom_dir = folder;
        music_choice = 4;
        music_custom_scan();
        int last_idx = custom_idx;
        long since_change = 1000;
        auto next = std::chrono::steady_clock::now();
        for (long f = 0; f < 60 * 30; ++f) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            if (f % 120 == 60 && music_inst >= 0) audio_stop(music_inst);
            // The music's own share of the frame: the race's step makes this same call,
            // which then finds nothing left to do.
            auto tt = std::chrono::steady_clock::now();
            music_custom_tick();
            worst_tick = std::max(worst_tick, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tt).count());
            auto t0 = std::chrono::steady_clock::now();
            timespec c0{}, c1{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
            game_run_frames(1);
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            double cpu_ms = double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6;
            worst_cpu = std::max(worst_cpu, cpu_ms);
            if (custom_idx != last_idx) {
                last_idx = custom_idx;
                since_change = 0;
                ++changes;
            }
            worst_any = std::max(worst_any, ms);
            all.push_back(ms);
            // The change itself and the few frames after it, while the new file starts.
            if (since_change++ < 10) worst_change = std::max(worst_change, ms);
        }
        autopilot_off();
        music_custom_free();
        game_shutdown();
    }
    state.counters["worst_change_ms"] = worst_change;
    state.counters["worst_frame_ms"] = worst_any;
    state.counters["changes"] = double(changes);
    state.counters["worst_music_tick_ms"] = worst_tick;
    state.counters["worst_frame_cpu_ms"] = worst_cpu;
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        state.counters["median_frame_ms"] = all[all.size() / 2];
        state.counters["p99_frame_ms"] = all[all.size() * 99 / 100];
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RaceOwnMusicTrackChanges)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
