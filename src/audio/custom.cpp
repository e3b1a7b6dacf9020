// The player's own music folder: scanning, the WAV reader, playing the files in turn.
#include <algorithm>
#include <cstring>

#include "audio/audio.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "present/devlog.h"

std::string custom_dir;
std::vector<std::string> custom_files;
int custom_idx = -1;
int custom_snd = -1;
int custom_buf = -1;
bool custom_is_stream = true;

namespace {
// Set when a whole round of the folder failed to play: the per-frame tick then stops
// retrying (it would re-read every file and log every skip 60 times a second) until the
// folder is scanned again.
bool custom_exhausted = false;

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
bool id_is(const std::vector<uint8_t>& b, size_t at, const char* id) { return std::memcmp(&b[at], id, 4) == 0; }
}  // namespace

bool music_custom_active() { return music_choice == 4 && !custom_files.empty(); }

void music_custom_scan() {
    custom_files.clear();
    custom_idx = -1;
    custom_exhausted = false;
    if (custom_dir.empty()) return;
    const std::string sep = custom_dir.back() == '/' ? "" : "/";
    for (const char* pat : {"*.ogg", "*.wav", "*.mp3"})
        for (const std::string& f : file_list(custom_dir, pat)) custom_files.push_back(custom_dir + sep + f);
    for (int i = int(custom_files.size()) - 1; i > 0; --i) std::swap(custom_files[size_t(i)], custom_files[size_t(rng_int(i))]);
    dev_log("Eigene Musik: " + std::to_string(custom_files.size()) + " Dateien in " + custom_dir);
}

void music_custom_init() {
    custom_dir.clear();
    custom_files.clear();
    custom_idx = -1;
    custom_snd = -1;
    custom_buf = -1;
    custom_is_stream = true;
}

void music_custom_free() {
    if (custom_snd >= 0) {
        audio_sound_free(custom_snd);  // stops it first
        custom_snd = -1;
    }
    if (custom_buf >= 0) {
        audio_buffer_free(custom_buf);
        custom_buf = -1;
    }
}

// Reads an uncompressed WAV file. Every read is checked against the file's size: a data
// chunk that claims more than the file holds is cut to the bytes present, and a "fmt "
// chunk too short for its fields makes the file unplayable.
int music_wav_load(const std::string& path) {
    std::vector<uint8_t> b;
    if (!file_read_all(path, b)) return -1;
    if (b.size() < 44 || !id_is(b, 0, "RIFF") || !id_is(b, 8, "WAVE")) return -1;
    bool fmt_ok = false, have_data = false;
    unsigned tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t data_off = 0, data_len = 0;
    const uint64_t size = b.size();
    uint64_t pos = 12;
    while (pos + 8 <= size) {
        const uint32_t len = u32(b, size_t(pos) + 4);
        if (id_is(b, size_t(pos), "fmt ")) {
            fmt_ok = len >= 16 && pos + 8 + 16 <= size;
            if (fmt_ok) {
                tag = u16(b, size_t(pos) + 8);
                channels = u16(b, size_t(pos) + 10);
                rate = u32(b, size_t(pos) + 12);
                bits = u16(b, size_t(pos) + 22);
            }
        } else if (id_is(b, size_t(pos), "data")) {
            have_data = true;
            data_off = pos + 8;
            data_len = std::min<uint64_t>(len, size - data_off);
        }
        pos += 8 + uint64_t(len) + (len & 1);
    }
    if (!fmt_ok || tag != 1 || bits != 16 || !have_data || (channels != 1 && channels != 2)) return -1;
    int buf = audio_buffer_add(std::move(b));
    int snd = audio_sound_from_buffer(buf, size_t(data_off), size_t(data_len), int(std::min<uint32_t>(rate, 1u << 30)),
                                      int(channels));
    if (snd < 0) {
        audio_buffer_free(buf);
        return -1;
    }
    custom_buf = buf;
    return snd;
}

int music_custom_advance() {
    const int n = int(custom_files.size());
    if (n == 0) return -1;
    for (int tries = 0; tries < n; ++tries) {
        custom_idx = ((custom_idx + 1) % n + n) % n;
        const std::string p = custom_files[size_t(custom_idx)];
        music_custom_free();
        int snd = -1;
        if (path_ext(p) == ".wav") {
            snd = music_wav_load(p);
            custom_is_stream = false;
        } else {
            snd = audio_stream_open(p);
            custom_is_stream = true;
        }
        if (snd >= 0) {
            custom_snd = snd;
            custom_exhausted = false;
            dev_log("Eigene Musik: spiele " + p);
            return snd;
        }
        dev_log("Eigene Musik: UEBERSPRUNGEN (Format) " + p);
    }
    custom_exhausted = true;
    return -1;
}

void music_custom_rearm() { custom_exhausted = false; }

int music_custom_track() { return custom_snd >= 0 ? custom_snd : music_custom_advance(); }

void music_custom_tick() {
    if (!music_custom_active() || !music_on || custom_exhausted) return;
    if (custom_snd >= 0 && audio_sound_playing(custom_snd)) return;
    int snd = music_custom_advance();
    if (snd < 0) return;
    int inst = audio_play(snd, 1, false);
    audio_set_gain(inst, vol_music);
    music_inst = inst;
}
