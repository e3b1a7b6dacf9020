// The mixer: voices with priorities, gain ramps, resampling, PCM/stream/synth sources, and
// the look-ahead limiter on the master.
#include "audio/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/loader.h"
#include "audio/synth.h"
#include "platform/audio_dev.h"

namespace {

enum class Kind { none, pcm, buffer, stream, music };

struct Sound {
    Kind kind = Kind::none;
    std::string name;
    bool builtin = false;
    std::vector<float> own;    // pcm: mono samples, full scale 1
    int buf = -1;              // buffer: which one, and the byte range within it
    size_t offset = 0, len = 0;
    int channels = 1, rate = audio_rate;
    std::shared_ptr<StreamFeed> feed;  // stream: decoded ahead by the loader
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
    uint64_t started = 0;
    MusicPlayerPtr music;
};

// Effect voices first, then the music's, then tails: a tail holds a stolen voice while it
// fades, so taking a voice never clicks.
constexpr int tails = 8;
constexpr int first_music = mixer_voices;
constexpr int playable = mixer_voices + mixer_music_voices;
std::array<Voice, playable + tails> voices;
std::vector<Sound> sounds;
std::vector<std::vector<uint8_t>> buffers;
std::vector<bool> buffer_used;
uint32_t serial_next = 1;
uint64_t play_count = 0;
float master_gain = 1, master_cur = 1;
MixerStats stats;

struct Lock {
    Lock() { audio_dev_lock(); }
    ~Lock() { audio_dev_unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

constexpr int inst_bits = 6;
static_assert(playable + tails <= (1 << inst_bits));

// Stop, pause and resume by sound: one flag set to on in the active playable voices of
// every sound (all) or of one (a negative id names none).
void set_voices(bool all, int sound, bool Voice::*flag, bool on) {
    if (!all && sound < 0) return;
    Lock lock;
    for (int i = 0; i < playable; ++i) {
        Voice& v = voices[size_t(i)];
        if (v.active && (all || v.sound == sound)) v.*flag = on;
    }
}

Voice* voice_of(int inst) {
    if (inst < 0) return nullptr;
    int idx = inst & ((1 << inst_bits) - 1);
    uint32_t ser = uint32_t(inst) >> inst_bits;
    if (idx >= playable) return nullptr;
    Voice& v = voices[size_t(idx)];
    if (!v.active || v.serial != ser || ser == 0) return nullptr;
    return &v;
}

bool sound_ok(int s) { return s >= 0 && s < int(sounds.size()) && sounds[size_t(s)].kind != Kind::none; }

void kill_voices_of(int s) {
    for (Voice& v : voices)
        if (v.active && v.sound == s) v.active = false;
}

// Source bytes and frame count of a buffer sound.
bool buffer_view(const Sound& s, const uint8_t*& data, size_t& frames) {
    if (s.kind != Kind::buffer || s.buf < 0 || s.buf >= int(buffers.size())) return false;
    const std::vector<uint8_t>& b = buffers[size_t(s.buf)];
    if (s.offset > b.size()) return false;
    data = b.data() + s.offset;
    frames = std::min(s.len, b.size() - s.offset) / (2 * size_t(s.channels));
    return true;
}

inline float sample_at(const uint8_t* d, size_t i) {
    return float(int16_t(uint16_t(d[2 * i]) | uint16_t(d[2 * i + 1]) << 8)) * (1.0f / 32768.0f);
}

constexpr int chunk = 512;

// The voice's gain ramp: one step towards its target a frame.
struct Ramp {
    Voice& v;
    float target, step;
    explicit Ramp(Voice& voice)
        : v(voice),
          target((voice.stopping || voice.paused) ? 0.0f : voice.gain),
          step(std::max(1.0f, std::max(voice.gain, voice.cur)) / float(mixer_fade_frames)) {}
    bool steady() const { return v.cur == target; }
    float next() {
        if (v.cur < target) v.cur = std::min(target, v.cur + step);
        else if (v.cur > target) v.cur = std::max(target, v.cur - step);
        return v.cur;
    }
    // Only a paused or stopping voice rests at zero; one merely turned down plays on.
    bool faded_out() const { return (v.stopping || v.paused) && v.cur <= 0; }
};

// Adds the n stereo frames in src, scaled by the voice's ramped gain, into acc. Returns
// false when the voice faded out on the way (a stopping one is then ended).
bool add_gained(Voice& v, const float* src, float* acc, int n) {
    Ramp g(v);
    if (g.steady() && !g.faded_out()) {
        const float k = v.cur;
        for (int i = 0; i < n * 2; ++i) acc[i] += src[i] * k;
        return true;
    }
    for (int i = 0; i < n; ++i) {
        float k = g.next();
        acc[i * 2] += src[i * 2] * k;
        acc[i * 2 + 1] += src[i * 2 + 1] * k;
        if (g.faded_out()) {
            if (v.stopping) v.active = false;
            return false;
        }
    }
    return true;
}

// A stream's next n frames from the loader's ring; silence while it restarts or when the
// loader is behind. Returns the frames that were there; -1 once the file has ended.
int stream_take(StreamFeed& f, float* out, int n, bool loop) {
    f.loop.store(loop, std::memory_order_relaxed);
    if (f.want.load(std::memory_order_acquire) != f.have.load(std::memory_order_acquire)) {
        std::fill(out, out + n * 2, 0.0f);
        return 0;
    }
    const bool done = f.done.load(std::memory_order_acquire);
    const uint64_t r = f.rpos.load(std::memory_order_relaxed);
    const uint64_t w = f.wpos.load(std::memory_order_acquire);
    const int got = int(std::min<uint64_t>(uint64_t(n), w - r));
    if (got == 0 && done) return -1;
    for (int i = 0; i < got; ++i) {
        const size_t at = size_t((r + uint64_t(i)) % f.cap) * 2;
        out[i * 2] = f.ring[at];
        out[i * 2 + 1] = f.ring[at + 1];
    }
    std::fill(out + got * 2, out + n * 2, 0.0f);
    f.rpos.store(r + uint64_t(got), std::memory_order_release);
    if (got < n && !done) stats.underruns += uint64_t(n - got);
    return got;
}

// Adds n frames of one voice into acc; deactivates it when it ends or has faded out.
void render_voice(Voice& v, float* acc, int n) {
    if (!sound_ok(v.sound)) {
        v.active = false;
        return;
    }
    if (v.paused && v.cur <= 0) return;
    Sound& s = sounds[size_t(v.sound)];
    static float src[chunk * 2];

    if (s.kind == Kind::music) {
        std::fill(src, src + n * 2, 0.0f);
        int got = v.music ? synth_render(*v.music, src, n, v.loop) : 0;
        if (add_gained(v, src, acc, got) && got < n) v.active = false;
        return;
    }
    if (s.kind == Kind::stream) {
        // Already at the mixer's rate: the loader resampled it.
        int got = s.feed ? stream_take(*s.feed, src, n, v.loop) : -1;
        if (got < 0) {
            v.active = false;
            return;
        }
        add_gained(v, src, acc, n);
        return;
    }

    // PCM and buffer sounds: linear interpolation at the voice's pitch.
    const uint8_t* d = nullptr;
    size_t frames = 0;
    const float* mono = nullptr;
    if (s.kind == Kind::pcm) {
        mono = s.own.data();
        frames = s.own.size();
    } else if (!buffer_view(s, d, frames)) {
        v.active = false;
        return;
    }
    if (frames == 0) {
        v.active = false;
        return;
    }
    const int ch = s.channels;
    const double step = double(s.rate) / audio_rate * v.pitch;
    const double end = double(frames);
    int i = 0;
    if (mono && step == 1.0 && v.pos == double(size_t(v.pos))) {
        // An effect at its own pitch: sample for sample, nothing to interpolate.
        size_t p = size_t(v.pos);
        for (; i < n; ++i) {
            if (p >= frames) {
                if (!v.loop) break;
                p = 0;
            }
            src[i * 2] = src[i * 2 + 1] = mono[p++];
        }
        v.pos = double(p);
        if (add_gained(v, src, acc, i) && i < n) v.active = false;
        return;
    }
    for (; i < n; ++i) {
        if (v.pos >= end) {
            if (!v.loop) break;
            v.pos = std::fmod(v.pos, end);
        }
        size_t i0 = size_t(v.pos);
        size_t i1 = i0 + 1;
        // Past the last frame a loop joins its start; a one-shot fades into silence.
        bool has1 = i1 < frames || v.loop;
        if (i1 >= frames) i1 = 0;
        float f = float(v.pos - double(i0));
        if (mono) {
            float x0 = mono[i0], x1 = has1 ? mono[i1] : 0.0f;
            src[i * 2] = src[i * 2 + 1] = x0 + (x1 - x0) * f;
        } else if (ch == 1) {
            float x0 = sample_at(d, i0), x1 = has1 ? sample_at(d, i1) : 0.0f;
            src[i * 2] = src[i * 2 + 1] = x0 + (x1 - x0) * f;
        } else {
            for (int c = 0; c < 2; ++c) {
                float x0 = sample_at(d, i0 * 2 + size_t(c)), x1 = has1 ? sample_at(d, i1 * 2 + size_t(c)) : 0.0f;
                src[i * 2 + c] = x0 + (x1 - x0) * f;
            }
        }
        v.pos += step;
    }
    if (add_gained(v, src, acc, i) && i < n) v.active = false;
}

// The master limiter. Each frame's peak, the level between it and its neighbour
// included (a half-sample interpolation, so the peak between samples is caught too),
// asks for the gain that keeps it under the ceiling. That gain is held over the
// look-ahead window, released slowly, and smoothed over the window again; the sound is
// delayed by the window, so the gain has reached its value when the peak comes out. A
// mix that stays under the ceiling passes unchanged.
struct Limiter {
    static constexpr int L = mixer_lookahead;
    static constexpr int tp_taps = 6;
    static constexpr int delay_len = L + tp_taps;  // the detector runs 3 frames behind the input
    std::array<float, delay_len * 2> delay{};
    int dpos = 0;
    // Sliding minimum of the wanted gains over L frames (a monotonic queue).
    std::array<float, L> qv{};
    std::array<uint32_t, L> qt{};
    int qhead = 0, qlen = 0;
    uint32_t t = 0;
    float released = 1;
    std::array<float, L> box{};
    int bpos = 0;
    double box_sum = L;
    float release_k = float(1.0 - std::exp(-1.0 / (0.08 * audio_rate)));

    Limiter() { box.fill(1.0f); }
    void reset() { *this = Limiter{}; }

    float at(int back, int c) const {  // the input back frames ago
        int i = dpos - 1 - back;
        if (i < 0) i += delay_len;
        return delay[size_t(i) * 2 + size_t(c)];
    }

    // Takes one frame in, gives the frame from the look-ahead ago out, limited.
    void run(float& l, float& r) {
        delay[size_t(dpos) * 2] = l;
        delay[size_t(dpos) * 2 + 1] = r;
        if (++dpos >= delay_len) dpos = 0;
        // Detector at the frame 3 back: the sample and the half-way point after it.
        float pk = 0;
        for (int c = 0; c < 2; ++c) {
            float x = at(3, c);
            float mid = (3.0f * (at(5, c) + at(0, c)) - 25.0f * (at(4, c) + at(1, c)) + 150.0f * (at(3, c) + at(2, c))) *
                        (1.0f / 256.0f);
            pk = std::max(pk, std::max(std::fabs(x), std::fabs(mid)));
        }
        const float want = pk > mixer_ceiling ? mixer_ceiling / pk : 1.0f;
        if (want < 1.0f) ++stats.over;
        // Push into the sliding minimum.
        while (qlen > 0 && qv[size_t((qhead + qlen - 1) % L)] >= want) --qlen;
        qv[size_t((qhead + qlen) % L)] = want;
        qt[size_t((qhead + qlen) % L)] = t;
        ++qlen;
        if (t - qt[size_t(qhead)] >= uint32_t(L)) {
            qhead = (qhead + 1) % L;
            --qlen;
        }
        ++t;
        const float held = qv[size_t(qhead)];
        released = held < released ? held : released + (held - released) * release_k;
        box_sum += double(released) - double(box[size_t(bpos)]);
        box[size_t(bpos)] = released;
        if (++bpos >= L) bpos = 0;
        float g = std::min(1.0f, float(box_sum / L));
        l = at(3 + L - 1, 0) * g;
        r = at(3 + L - 1, 1) * g;
        ++stats.frames;
        if (g < 0.9999f) {
            ++stats.limited;
            stats.min_gain = std::min(stats.min_gain, g);
        }
    }
};
Limiter limiter;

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
// important. Music takes one of its own voices and effects one of theirs, so an effect
// never silences the music. The loser's sound moves to a tail to fade out.
int take_voice(int prio) {
    const bool music = prio <= music_priority;
    const int lo = music ? first_music : 0, hi = music ? playable : mixer_voices;
    for (int i = lo; i < hi; ++i)
        if (!voices[size_t(i)].active) return i;
    int best = -1;
    // A voice already fading out counts as the least important of all.
    auto rank = [](const Voice& v) { return v.stopping ? -1000 : v.priority; };
    for (int i = lo; i < hi; ++i) {
        const Voice& v = voices[size_t(i)];
        if (best < 0 || rank(v) < rank(voices[size_t(best)]) ||
            (rank(v) == rank(voices[size_t(best)]) && v.started < voices[size_t(best)].started))
            best = i;
    }
    if (best < 0 || rank(voices[size_t(best)]) > prio) return -1;
    Voice& loser = voices[size_t(best)];
    for (int t = playable; t < playable + tails; ++t) {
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
    limiter.reset();
    stats = MixerStats{};
}

void mixer_silence() {
    Lock lock;
    for (Voice& v : voices) v.active = false;
    master_cur = master_gain;
    limiter.reset();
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
            float l = acc[i * 2] * master_cur, r = acc[i * 2 + 1] * master_cur;
            limiter.run(l, r);
            out[i * 2] = int16_t(std::lround(std::clamp(l, -1.0f, 1.0f) * 32767.0f));
            out[i * 2 + 1] = int16_t(std::lround(std::clamp(r, -1.0f, 1.0f) * 32767.0f));
        }
        out += n * 2;
        frames -= n;
    }
}

MixerStats mixer_stats() {
    Lock lock;
    return stats;
}

void mixer_stats_reset() {
    Lock lock;
    stats = MixerStats{};
}

int sfx_id(std::string_view name) {
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].kind != Kind::none && sounds[i].builtin && sounds[i].name == name) return int(i);
    return -1;
}

std::string sfx_name(int sound) { return sound_ok(sound) ? sounds[size_t(sound)].name : std::string(); }

namespace {
// A sound under a name already known replaces that one (its voices cut off, its id kept);
// any other is added. Its id.
int put_sound(Sound s) {
    Lock lock;
    const int old = sfx_id(s.name);
    if (old >= 0) {
        kill_voices_of(old);
        sounds[size_t(old)] = std::move(s);
        return old;
    }
    return add_sound(std::move(s));
}
}  // namespace

int sound_add_pcm(const std::string& name, std::vector<int16_t> mono) {
    Sound s;
    s.kind = Kind::pcm;
    s.name = name;
    s.builtin = true;
    s.own.resize(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) s.own[i] = float(mono[i]) * (1.0f / 32768.0f);
    return put_sound(std::move(s));
}

int sound_add_music(const std::string& name, int score) {
    if (!synth_info(score)) return -1;
    Sound s;
    s.kind = Kind::music;
    s.name = name;
    s.builtin = true;
    s.score = score;
    return put_sound(std::move(s));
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
    std::vector<uint8_t> gone;  // freed after the lock is let go
    Lock lock;
    if (buf < 0 || buf >= int(buffers.size()) || !buffer_used[size_t(buf)]) return;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].kind == Kind::buffer && sounds[i].buf == buf) {
            kill_voices_of(int(i));
            sounds[i] = Sound{};
        }
    gone.swap(buffers[size_t(buf)]);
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

int audio_stream_from_feed(std::shared_ptr<StreamFeed> feed) {
    if (!feed) return -1;
    Sound s;
    s.kind = Kind::stream;
    s.name = "stream";
    s.channels = 2;
    s.feed = feed;
    loader_feed(std::move(feed));
    Lock lock;
    return add_sound(std::move(s));
}

int audio_stream_open(const std::string& path) { return audio_stream_from_feed(stream_feed_open(path)); }

void audio_sound_free(int sound) {
    Sound gone;  // its stream is let go after the lock (the loader closes the file)
    Lock lock;
    if (!sound_ok(sound) || sounds[size_t(sound)].builtin) return;
    kill_voices_of(sound);
    gone = std::move(sounds[size_t(sound)]);
    sounds[size_t(sound)] = Sound{};
}

bool audio_sound_exists(int sound) { return sound_ok(sound); }

double audio_sound_seconds(int sound) {
    Lock lock;
    if (!sound_ok(sound)) return 0;
    const Sound& s = sounds[size_t(sound)];
    if (s.kind == Kind::pcm) return double(s.own.size()) / s.rate;
    const uint8_t* d = nullptr;
    size_t frames = 0;
    if (!buffer_view(s, d, frames)) return 0;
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
        // One decoder, one reader: a stream restarts from its beginning. The first play
        // finds its start decoded already; a later one has the loader rewind.
        kill_voices_of(sound);
        if (s.feed->restarted_once) s.feed->want.fetch_add(1, std::memory_order_acq_rel);
        s.feed->restarted_once = true;
        s.feed->loop.store(loop);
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
    return int(v.serial << inst_bits) | idx;
}

void audio_stop(int inst) {
    Lock lock;
    if (Voice* v = voice_of(inst)) v->stopping = true;
}

void audio_stop_sound(int sound) { set_voices(false, sound, &Voice::stopping, true); }

void audio_stop_all() { set_voices(true, -1, &Voice::stopping, true); }

bool audio_inst_playing(int inst) {
    Lock lock;
    Voice* v = voice_of(inst);
    return v && !v->stopping;
}

bool audio_sound_playing(int sound) {
    Lock lock;
    for (int i = 0; i < playable; ++i) {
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

void audio_pause_sound(int sound) { set_voices(false, sound, &Voice::paused, true); }

void audio_resume_sound(int sound) { set_voices(false, sound, &Voice::paused, false); }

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
    for (int i = 0; i < playable; ++i) n += voices[size_t(i)].active ? 1 : 0;
    return n;
}
