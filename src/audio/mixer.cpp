// The mixer: voices with priorities, gain ramps, resampling, PCM/stream/synth sources.
#include "audio/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/synth.h"
#include "platform/audio_dev.h"
#include "platform/decode.h"

namespace {

enum class Kind { none, pcm, buffer, stream, music };

struct Sound {
    Kind kind = Kind::none;
    std::string name;
    bool builtin = false;
    std::vector<uint8_t> own;  // pcm: little-endian int16 samples
    int buf = -1;              // buffer: which one, and the byte range within it
    size_t offset = 0, len = 0;
    int channels = 1, rate = audio_rate;
    DecoderPtr dec;            // stream
    std::vector<int16_t> sbuf; // stream: decoded frames not yet mixed
    int sbuf_n = 0, sbuf_i = 0;
    int score = -1;            // music
};

struct Voice {
    bool active = false;
    uint32_t serial = 0;       // 0 for a tail: no handle reaches it
    int sound = -1;
    int priority = 0;
    bool loop = false, paused = false, stopping = false;
    float gain = 1, cur = 0;   // target and current (ramped) gain
    float pitch = 1;
    double pos = 0;            // pcm/buffer: position in source frames
    float a[2] = {0, 0}, b[2] = {0, 0};  // stream: the frames around the position
    double frac = 0;
    uint64_t started = 0;
    MusicPlayerPtr music;
};

// Tails hold a stolen voice while it fades, so taking a voice never clicks.
constexpr int tails = 8;
std::array<Voice, mixer_voices + tails> voices;
std::vector<Sound> sounds;
std::vector<std::vector<uint8_t>> buffers;
std::vector<bool> buffer_used;
uint32_t serial_next = 1;
uint64_t play_count = 0;
float master_gain = 1, master_cur = 1;

struct Lock {
    Lock() { audio_dev_lock(); }
    ~Lock() { audio_dev_unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

constexpr int inst_bits = 6;
static_assert(mixer_voices + tails <= (1 << inst_bits));

Voice* voice_of(int inst) {
    if (inst < 0) return nullptr;
    int idx = inst & ((1 << inst_bits) - 1);
    uint32_t ser = uint32_t(inst) >> inst_bits;
    if (idx >= mixer_voices) return nullptr;
    Voice& v = voices[size_t(idx)];
    if (!v.active || v.serial != ser || ser == 0) return nullptr;
    return &v;
}

bool sound_ok(int s) { return s >= 0 && s < int(sounds.size()) && sounds[size_t(s)].kind != Kind::none; }

void kill_voices_of(int s) {
    for (Voice& v : voices)
        if (v.active && v.sound == s) v.active = false;
}

// Source bytes and frame count of a pcm or buffer sound.
bool pcm_view(const Sound& s, const uint8_t*& data, size_t& frames) {
    size_t bytes = 0;
    if (s.kind == Kind::pcm) {
        data = s.own.data();
        bytes = s.own.size();
    } else if (s.kind == Kind::buffer) {
        if (s.buf < 0 || s.buf >= int(buffers.size())) return false;
        const std::vector<uint8_t>& b = buffers[size_t(s.buf)];
        if (s.offset > b.size()) return false;
        data = b.data() + s.offset;
        bytes = std::min(s.len, b.size() - s.offset);
    } else {
        return false;
    }
    frames = bytes / (2 * size_t(s.channels));
    return true;
}

inline float sample_at(const uint8_t* d, size_t i) {
    return float(int16_t(uint16_t(d[2 * i]) | uint16_t(d[2 * i + 1]) << 8)) * (1.0f / 32768.0f);
}

// Next stereo frame of a stream; false at its end (after a rewind when looping).
bool stream_frame(Sound& s, bool loop, float out[2]) {
    if (s.sbuf_i >= s.sbuf_n) {
        s.sbuf_i = 0;
        s.sbuf_n = decode_read(*s.dec, s.sbuf.data(), int(s.sbuf.size() / 2));
        if (s.sbuf_n == 0 && loop && decode_rewind(*s.dec))
            s.sbuf_n = decode_read(*s.dec, s.sbuf.data(), int(s.sbuf.size() / 2));
        if (s.sbuf_n == 0) return false;
    }
    out[0] = s.sbuf[size_t(s.sbuf_i) * 2] * (1.0f / 32768.0f);
    out[1] = s.sbuf[size_t(s.sbuf_i) * 2 + 1] * (1.0f / 32768.0f);
    ++s.sbuf_i;
    return true;
}

constexpr int chunk = 512;

// Adds n frames of one voice into acc; deactivates it when it ends or has faded out.
void render_voice(Voice& v, float* acc, int n) {
    if (!sound_ok(v.sound)) {
        v.active = false;
        return;
    }
    if (v.paused && v.cur <= 0) return;
    Sound& s = sounds[size_t(v.sound)];
    const float target = (v.stopping || v.paused) ? 0.0f : v.gain;
    const float ramp = std::max(1.0f, std::max(v.gain, v.cur)) / float(mixer_fade_frames);
    auto step_gain = [&]() {
        if (v.cur < target) v.cur = std::min(target, v.cur + ramp);
        else if (v.cur > target) v.cur = std::max(target, v.cur - ramp);
    };
    // Only a paused or stopping voice rests at zero; one merely turned down plays on.
    auto faded_out = [&]() { return (v.stopping || v.paused) && v.cur <= 0; };

    if (s.kind == Kind::music) {
        static float mbuf[chunk * 2];
        std::fill(mbuf, mbuf + n * 2, 0.0f);
        int got = v.music ? synth_render(*v.music, mbuf, n, v.loop) : 0;
        for (int i = 0; i < got; ++i) {
            step_gain();
            acc[i * 2] += mbuf[i * 2] * v.cur;
            acc[i * 2 + 1] += mbuf[i * 2 + 1] * v.cur;
            if (faded_out()) {
                if (v.stopping) v.active = false;
                return;
            }
        }
        if (got < n) v.active = false;
        return;
    }

    const double step = double(s.rate) / audio_rate * v.pitch;
    if (s.kind == Kind::stream) {
        if (!s.dec) {
            v.active = false;
            return;
        }
        for (int i = 0; i < n; ++i) {
            while (v.frac >= 1.0) {
                v.a[0] = v.b[0];
                v.a[1] = v.b[1];
                if (!stream_frame(s, v.loop, v.b)) {
                    v.active = false;
                    return;
                }
                v.frac -= 1.0;
            }
            step_gain();
            float f = float(v.frac);
            acc[i * 2] += (v.a[0] + (v.b[0] - v.a[0]) * f) * v.cur;
            acc[i * 2 + 1] += (v.a[1] + (v.b[1] - v.a[1]) * f) * v.cur;
            v.frac += step;
            if (faded_out()) {
                if (v.stopping) v.active = false;
                return;
            }
        }
        return;
    }

    const uint8_t* d = nullptr;
    size_t frames = 0;
    if (!pcm_view(s, d, frames) || frames == 0) {
        v.active = false;
        return;
    }
    const int ch = s.channels;
    const double end = double(frames);
    for (int i = 0; i < n; ++i) {
        if (v.pos >= end) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            v.pos = std::fmod(v.pos, end);
        }
        size_t i0 = size_t(v.pos);
        size_t i1 = i0 + 1;
        // Past the last frame a loop joins its start; a one-shot fades into silence.
        bool has1 = i1 < frames || v.loop;
        if (i1 >= frames) i1 = 0;
        float f = float(v.pos - double(i0));
        step_gain();
        if (ch == 1) {
            float x0 = sample_at(d, i0), x1 = has1 ? sample_at(d, i1) : 0.0f;
            float x = (x0 + (x1 - x0) * f) * v.cur;
            acc[i * 2] += x;
            acc[i * 2 + 1] += x;
        } else {
            for (int c = 0; c < 2; ++c) {
                float x0 = sample_at(d, i0 * 2 + size_t(c)), x1 = has1 ? sample_at(d, i1 * 2 + size_t(c)) : 0.0f;
                acc[i * 2 + c] += (x0 + (x1 - x0) * f) * v.cur;
            }
        }
        v.pos += step;
        if (faded_out()) {
            if (v.stopping) v.active = false;
            return;
        }
    }
}

// Gentle limiter: linear up to 0.8 of full scale, then a smooth knee that never reaches 1.
inline float soft_clip(float x) {
    float ax = std::fabs(x);
    if (ax <= 0.8f) return x;
    float y = 0.8f + 0.2f * std::tanh((ax - 0.8f) / 0.2f);
    return x < 0 ? -y : y;
}

int add_sound(Sound s) {
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].kind == Kind::none) {
            sounds[i] = std::move(s);
            return int(i);
        }
    sounds.push_back(std::move(s));
    return int(sounds.size()) - 1;
}

// Picks the voice for a new sound of priority prio, or -1 when every voice is more
// important. The loser's sound moves to a tail to fade out.
int take_voice(int prio) {
    int best = -1;
    for (int i = 0; i < mixer_voices; ++i)
        if (!voices[size_t(i)].active) return i;
    // A voice already fading out counts as the least important of all.
    auto rank = [](const Voice& v) { return v.stopping ? -1000 : v.priority; };
    for (int i = 0; i < mixer_voices; ++i) {
        const Voice& v = voices[size_t(i)];
        if (best < 0 || rank(v) < rank(voices[size_t(best)]) ||
            (rank(v) == rank(voices[size_t(best)]) && v.started < voices[size_t(best)].started))
            best = i;
    }
    if (best < 0 || rank(voices[size_t(best)]) > prio) return -1;
    Voice& loser = voices[size_t(best)];
    for (int t = mixer_voices; t < mixer_voices + tails; ++t) {
        Voice& tail = voices[size_t(t)];
        if (!tail.active) {
            tail = std::move(loser);
            tail.serial = 0;
            tail.stopping = true;
            break;
        }
    }
    loser.active = false;
    return best;
}

}  // namespace

void mixer_reset() {
    Lock lock;
    for (Voice& v : voices) v = Voice{};
    sounds.clear();
    buffers.clear();
    buffer_used.clear();
    serial_next = 1;
    play_count = 0;
    master_gain = master_cur = 1;
}

void mixer_silence() {
    Lock lock;
    for (Voice& v : voices) v.active = false;
    master_cur = master_gain;
}

void mixer_fill(int16_t* out, int frames, void*) {
    static float acc[chunk * 2];
    while (frames > 0) {
        int n = std::min(frames, chunk);
        std::fill(acc, acc + n * 2, 0.0f);
        for (Voice& v : voices)
            if (v.active) render_voice(v, acc, n);
        const float mramp = 1.0f / mixer_fade_frames;
        for (int i = 0; i < n; ++i) {
            if (master_cur < master_gain) master_cur = std::min(master_gain, master_cur + mramp);
            else if (master_cur > master_gain) master_cur = std::max(master_gain, master_cur - mramp);
            for (int c = 0; c < 2; ++c) {
                float y = soft_clip(acc[i * 2 + c] * master_cur);
                out[i * 2 + c] = int16_t(std::lround(y * 32767.0f));
            }
        }
        out += n * 2;
        frames -= n;
    }
}

int sfx_id(std::string_view name) {
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].kind != Kind::none && sounds[i].builtin && sounds[i].name == name) return int(i);
    return -1;
}

std::string sfx_name(int sound) { return sound_ok(sound) ? sounds[size_t(sound)].name : std::string(); }
int sound_count() { return int(sounds.size()); }

int sound_add_pcm(const std::string& name, std::vector<int16_t> mono) {
    Sound s;
    s.kind = Kind::pcm;
    s.name = name;
    s.builtin = true;
    s.own.resize(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        uint16_t u = uint16_t(mono[i]);
        s.own[i * 2] = uint8_t(u & 0xFF);
        s.own[i * 2 + 1] = uint8_t(u >> 8);
    }
    Lock lock;
    int old = sfx_id(name);
    if (old >= 0) {
        kill_voices_of(old);
        sounds[size_t(old)] = std::move(s);
        return old;
    }
    return add_sound(std::move(s));
}

int sound_add_music(const std::string& name, int score) {
    if (!synth_info(score)) return -1;
    Sound s;
    s.kind = Kind::music;
    s.name = name;
    s.builtin = true;
    s.score = score;
    Lock lock;
    int old = sfx_id(name);
    if (old >= 0) {
        kill_voices_of(old);
        sounds[size_t(old)] = std::move(s);
        return old;
    }
    return add_sound(std::move(s));
}

int audio_buffer_add(std::vector<uint8_t> bytes) {
    Lock lock;
    for (size_t i = 0; i < buffers.size(); ++i)
        if (!buffer_used[i]) {
            buffers[i] = std::move(bytes);
            buffer_used[i] = true;
            return int(i);
        }
    buffers.push_back(std::move(bytes));
    buffer_used.push_back(true);
    return int(buffers.size()) - 1;
}

void audio_buffer_free(int buf) {
    Lock lock;
    if (buf < 0 || buf >= int(buffers.size()) || !buffer_used[size_t(buf)]) return;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].kind == Kind::buffer && sounds[i].buf == buf) {
            kill_voices_of(int(i));
            sounds[i] = Sound{};
        }
    buffers[size_t(buf)] = {};
    buffer_used[size_t(buf)] = false;
}

int audio_sound_from_buffer(int buf, size_t offset, size_t len, int rate, int channels) {
    Lock lock;
    if (buf < 0 || buf >= int(buffers.size()) || !buffer_used[size_t(buf)]) return -1;
    if (channels != 1 && channels != 2) return -1;
    if (rate < 1000 || rate > 384000) return -1;
    if (offset > buffers[size_t(buf)].size() || len > buffers[size_t(buf)].size() - offset) return -1;
    Sound s;
    s.kind = Kind::buffer;
    s.name = "buffer";
    s.buf = buf;
    s.offset = offset;
    s.len = len;
    s.rate = rate;
    s.channels = channels;
    return add_sound(std::move(s));
}

int audio_stream_open(const std::string& path) {
    DecoderPtr dec = decode_open(path);  // file work outside the lock
    if (!dec) return -1;
    Sound s;
    s.kind = Kind::stream;
    s.name = "stream";
    s.rate = decode_rate(*dec);
    s.channels = 2;
    s.dec = std::move(dec);
    s.sbuf.resize(2048 * 2);
    Lock lock;
    return add_sound(std::move(s));
}

void audio_sound_free(int sound) {
    Lock lock;
    if (!sound_ok(sound) || sounds[size_t(sound)].builtin) return;
    kill_voices_of(sound);
    sounds[size_t(sound)] = Sound{};
}

bool audio_sound_exists(int sound) { return sound_ok(sound); }

double audio_sound_seconds(int sound) {
    if (!sound_ok(sound)) return 0;
    const uint8_t* d = nullptr;
    size_t frames = 0;
    const Sound& s = sounds[size_t(sound)];
    if (!pcm_view(s, d, frames)) return 0;
    return double(frames) / s.rate;
}

int audio_play(int sound, int priority, bool loop) {
    if (!sound_ok(sound)) return -1;
    MusicPlayerPtr player;
    if (sounds[size_t(sound)].kind == Kind::music) {
        player = synth_player_new(sounds[size_t(sound)].score);
        if (!player) return -1;
    }
    MusicPlayerPtr old;  // a reused voice's player is freed after the lock is let go
    Lock lock;
    Sound& s = sounds[size_t(sound)];
    int idx = take_voice(priority);
    if (idx < 0) return -1;
    if (s.kind == Kind::stream) {
        // One decoder, one reader: a stream restarts from its beginning.
        kill_voices_of(sound);
        if (!decode_rewind(*s.dec)) return -1;
        s.sbuf_n = s.sbuf_i = 0;
    }
    Voice& v = voices[size_t(idx)];
    old = std::move(v.music);
    v = Voice{};
    v.active = true;
    serial_next = serial_next + 1 >= (1u << 24) ? 1 : serial_next + 1;
    v.serial = serial_next;
    v.sound = sound;
    v.priority = priority;
    v.loop = loop;
    v.started = ++play_count;
    v.music = std::move(player);
    if (s.kind == Kind::stream) {
        v.frac = 2.0;  // pulls the first two frames before the first output
    }
    return int(v.serial << inst_bits) | idx;
}

void audio_stop(int inst) {
    Lock lock;
    if (Voice* v = voice_of(inst)) v->stopping = true;
}

void audio_stop_sound(int sound) {
    Lock lock;
    for (int i = 0; i < mixer_voices; ++i)
        if (voices[size_t(i)].active && voices[size_t(i)].sound == sound) voices[size_t(i)].stopping = true;
}

void audio_stop_all() {
    Lock lock;
    for (int i = 0; i < mixer_voices; ++i)
        if (voices[size_t(i)].active) voices[size_t(i)].stopping = true;
}

bool audio_inst_playing(int inst) {
    Lock lock;
    Voice* v = voice_of(inst);
    return v && !v->stopping;
}

bool audio_sound_playing(int sound) {
    Lock lock;
    for (int i = 0; i < mixer_voices; ++i) {
        const Voice& v = voices[size_t(i)];
        if (v.active && !v.stopping && v.sound == sound) return true;
    }
    return false;
}

int audio_inst_sound(int inst) {
    Lock lock;
    Voice* v = voice_of(inst);
    return v ? v->sound : -1;
}

void audio_pause(int inst) {
    Lock lock;
    if (Voice* v = voice_of(inst)) v->paused = true;
}

void audio_resume(int inst) {
    Lock lock;
    if (Voice* v = voice_of(inst)) v->paused = false;
}

void audio_pause_sound(int sound) {
    Lock lock;
    for (int i = 0; i < mixer_voices; ++i)
        if (voices[size_t(i)].active && voices[size_t(i)].sound == sound) voices[size_t(i)].paused = true;
}

void audio_resume_sound(int sound) {
    Lock lock;
    for (int i = 0; i < mixer_voices; ++i)
        if (voices[size_t(i)].active && voices[size_t(i)].sound == sound) voices[size_t(i)].paused = false;
}

void audio_set_gain(int inst, double gain) {
    Lock lock;
    if (Voice* v = voice_of(inst)) v->gain = float(std::clamp(gain, 0.0, 4.0));
}

void audio_set_pitch(int inst, double pitch) {
    Lock lock;
    if (Voice* v = voice_of(inst)) v->pitch = float(std::clamp(pitch, 0.05, 8.0));
}

void audio_master_gain(double gain) {
    Lock lock;
    master_gain = float(std::clamp(gain, 0.0, 4.0));
}

int audio_voices_busy() {
    Lock lock;
    int n = 0;
    for (int i = 0; i < mixer_voices; ++i) n += voices[size_t(i)].active ? 1 : 0;
    return n;
}
