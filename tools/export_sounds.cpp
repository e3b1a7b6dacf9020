// export_sounds <outdir>: writes every sound effect and every music track to WAV files,
// so they can be listened to, measured and reviewed outside the game.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/effects.h"
#include "platform/audio_dev.h"
#include "audio/synth.h"
#include "core/embed.h"
#include "support/track_render.h"
#include "support/usage.h"

namespace {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // With an item size of 1, fwrite returns the number of bytes written, so a short write shows
    // as a mismatch.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, since buffered bytes may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

// Renders a track: a looping one as its loop in the steady state (the second pass, so the
// file itself loops seamlessly), a fanfare from start to end.
std::vector<int16_t> render_track(int score) {
    const std::vector<float> lr = track_render_once(score);
    std::vector<int16_t> out(lr.size());
    // Clamping before scaling keeps loud peaks from overflowing 16 bits: 1.3 becomes 32767, -1.0
    // becomes -32767 and 0.5 becomes 16384.
    for (size_t i = 0; i < lr.size(); ++i)
        out[i] = int16_t(std::lround(std::fmax(-1.0, std::fmin(1.0, double(lr[i]))) * 32767));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: export_sounds <outdir>\n"
                        "  writes every sound effect (mono) and every music track (stereo, a looping track as\n"
                        "  its loop) as 16-bit WAV files at 48000 Hz into outdir\n";
    // A result of 0 or more is the exit code to return at once; a negative one means carry on.
    if (int rc = tool_args_check(argc, argv, usage); rc >= 0) return rc;
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    for (const std::string& n : sfx_effect_names()) {
        std::vector<int16_t> s = sfx_synth(n);
        std::string path = dir + "/" + n + ".wav";
        if (!write_file(path, wav_encode(s, 1, audio_rate))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-16s %6.2f s%s\n", n.c_str(), double(s.size()) / audio_rate, sfx_effect_loops(n) ? "  loop" : "");
    }
    for (const std::string& t : audio_track_names()) {
        std::string err;
        std::string_view text = embed_get("music/" + t + ".txt");
        // An empty text never reaches the parser; it gets -1 directly and is reported below as "no
        // score", since err is still empty.
        int score = text.empty() ? -1 : synth_parse(text, "mus_" + t, err);
        if (score < 0) {
            std::fprintf(stderr, "mus_%s: %s\n", t.c_str(), text.empty() ? "no score" : err.c_str());
            // A bad score is counted and skipped so the remaining tracks are still written, while
            // a failed file write ends the run.
            ++failures;
            continue;
        }
        const ScoreInfo& info = *synth_info(score);
        std::vector<int16_t> s = render_track(score);
        std::string path = dir + "/mus_" + t + ".wav";
        if (!write_file(path, wav_encode(s, 2, audio_rate))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        // The samples interleave left and right, so the count is halved: 96000 values at 48000 Hz
        // last 1.00 s. The loop points are divided by the rate alone.
        std::printf("mus_%-12s %6.2f s  intro %5.2f s  loop %6.2f s  %s\n", t.c_str(), double(s.size()) / 2 / audio_rate,
                    info.loop_start / double(audio_rate), (info.loop_end - info.loop_start) / double(audio_rate),
                    info.title.c_str());
    }
    return failures ? 1 : 0;
}
