// The player's own music folder: scanning, the WAV reader, playing the files in turn.
// Listing the folder, probing the files and decoding them happen on the audio loader's
// thread (audio/loader.h); the game thread only posts the work and picks up what it found,
// so no folder and no file, however large or broken, holds up a frame.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "audio/audio.h"
#include "audio/loader.h"
#include "core/game.h"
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
// retrying until the folder is scanned again.
bool custom_exhausted = false;

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
bool id_is(const std::vector<uint8_t>& b, size_t at, const char* id) { return std::memcmp(&b[at], id, 4) == 0; }

// What the loader found, waiting for the game thread. Each answer carries the generation
// it was asked in; a scan or a reset starts a new one and older answers are dropped.
struct Listing {
    uint32_t gen = 0;
    std::vector<std::string> files;
};
struct Found {
    uint32_t gen = 0;
    std::vector<std::string> files;        // the list it searched
    int from = -1;                         // the search began after this index
    int idx = -1;                          // the file that plays; -1 none of them
    std::shared_ptr<StreamFeed> feed;
    std::vector<std::string> skipped;      // files that would not play, in the order tried
};
struct Inbox {
    std::mutex m;
    std::optional<Listing> listing;
    std::optional<Found> found;
};
Inbox& inbox() {
    static Inbox* box = new Inbox;  // outlives the loader thread, which may still answer at exit
    return *box;
}

uint32_t generation = 1;
bool listed = true;           // the listing asked by the last scan has arrived (or none was asked)
bool searching = false;       // a search is out for this generation
int searching_from = -1;
std::vector<std::string> searching_files;
// Files found unplayable since the folder was last scanned: they are logged once and
// then passed over without being opened again.
std::set<std::string> known_bad;

void start_search(int from) {
    searching = true;
    searching_from = from;
    searching_files = custom_files;
    const uint32_t gen = generation;
    std::vector<std::string> files = custom_files;
    std::set<std::string> bad = known_bad;
    loader_post([gen, files = std::move(files), bad = std::move(bad), from] {
        Found r;
        r.gen = gen;
        r.files = files;
        r.from = from;
        const int n = int(files.size());
        int idx = from;
        for (int tries = 0; tries < n; ++tries) {
            idx = ((idx + 1) % n + n) % n;
            const std::string& p = files[size_t(idx)];
            if (bad.count(p)) continue;
            r.feed = stream_feed_open(p);
            if (r.feed) {
                r.idx = idx;
                break;
            }
            r.skipped.push_back(p);
        }
        std::lock_guard<std::mutex> g(inbox().m);
        inbox().found = std::move(r);
    });
}

// Picks up a finished folder listing.
void poll_listing() {
    std::optional<Listing> l;
    {
        std::lock_guard<std::mutex> g(inbox().m);
        l.swap(inbox().listing);
    }
    if (!l || l->gen != generation) return;
    listed = true;
    custom_files = std::move(l->files);
    custom_idx = -1;
    dev_log("Eigene Musik: " + std::to_string(custom_files.size()) + " Dateien in " + custom_dir);
    // The first file is looked for at once, so it is ready when the race asks.
    if (!custom_files.empty()) start_search(-1);
}

// The loader's answer to the search that began after custom_idx in today's list, if it
// has come; an answer to another question is dropped.
std::optional<Found> take_found() {
    std::optional<Found> f;
    {
        std::lock_guard<std::mutex> g(inbox().m);
        f.swap(inbox().found);
    }
    if (!f) return f;
    if (f->gen == generation && f->from == searching_from && f->files == searching_files) searching = false;
    if (f->gen != generation || f->from != custom_idx || f->files != custom_files) return std::nullopt;
    return f;
}
}  // namespace

bool music_custom_active() { return music_choice == 4 && !custom_files.empty(); }

bool music_custom_listed() {
    poll_listing();
    return listed;
}

void music_custom_scan() {
    custom_files.clear();
    custom_idx = -1;
    custom_exhausted = false;
    known_bad.clear();
    ++generation;
    searching = false;
    listed = custom_dir.empty();
    if (listed) return;
    // The order is drawn from the game's generator here, on the game thread, so a run
    // makes the same draws whenever the loader finishes; the shuffle itself happens there.
    const uint32_t seed = uint32_t(rng_int(0x7FFFFFFF)) | 1u;
    const std::string dir = custom_dir;
    const uint32_t gen = generation;
    loader_post([dir, gen, seed] {
        Listing l;
        l.gen = gen;
        const std::string sep = dir.back() == '/' ? "" : "/";
        for (const char* pat : {"*.ogg", "*.wav", "*.mp3", "*.flac", "*.opus"})
            for (const std::string& f : file_list(dir, pat)) l.files.push_back(dir + sep + f);
        // Fisher-Yates from the last element down, each partner drawn from 0..i.
        uint32_t s = seed;
        for (int i = int(l.files.size()) - 1; i > 0; --i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            std::swap(l.files[size_t(i)], l.files[size_t(s % uint32_t(i + 1))]);
        }
        std::lock_guard<std::mutex> g(inbox().m);
        inbox().listing = std::move(l);
    });
}

void music_custom_wait() {
    loader_wait();
    poll_listing();
    loader_wait();
}

void music_custom_init() {
    custom_dir.clear();
    custom_files.clear();
    custom_idx = -1;
    custom_snd = -1;
    custom_buf = -1;
    custom_is_stream = true;
    custom_exhausted = false;
    known_bad.clear();
    ++generation;
    listed = true;
    searching = false;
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
    poll_listing();
    const int n = int(custom_files.size());
    if (n == 0) return -1;
    std::optional<Found> f = take_found();
    if (!f) {
        // Not found yet: the loader looks (once), and the caller plays the stage's track
        // meanwhile; music_custom_tick starts the own track when it is ready.
        if (!searching || searching_from != custom_idx || searching_files != custom_files) start_search(custom_idx);
        return -1;
    }
    for (const std::string& p : f->skipped) {
        dev_log("Eigene Musik: UEBERSPRUNGEN (Format) " + p);
        known_bad.insert(p);
    }
    if (f->idx < 0) {
        music_custom_free();
        custom_exhausted = true;
        return -1;
    }
    custom_idx = f->idx;
    music_custom_free();
    custom_snd = audio_stream_from_feed(std::move(f->feed));
    custom_is_stream = true;
    custom_exhausted = false;
    dev_log("Eigene Musik: spiele " + custom_files[size_t(custom_idx)]);
    // The next file is made ready while this one plays.
    start_search(custom_idx);
    return custom_snd;
}

void music_custom_rearm() { custom_exhausted = false; }

bool music_custom_pending() {
    if (music_choice != 4 || custom_dir.empty() || custom_exhausted) return false;
    if (!music_custom_listed()) return true;
    return !custom_files.empty() && custom_snd < 0;
}

int music_custom_track() { return custom_snd >= 0 ? custom_snd : music_custom_advance(); }

void music_custom_tick() {
    poll_listing();
    if (!music_custom_active() || !music_on || custom_exhausted) return;
    if (custom_snd >= 0 && audio_sound_playing(custom_snd)) return;
    int snd = music_custom_advance();
    if (snd < 0) {
        // Not one file of the folder plays: a race that waited in silence gets its track.
        if (custom_exhausted && !audio_inst_playing(music_inst)) music_play(sfx_id(stage_music(run.cur_stage)));
        return;
    }
    // Whatever played while the file was looked for gives way.
    audio_stop(music_inst);
    int inst = audio_play(snd, 1, false);
    audio_set_gain(inst, vol_music);
    music_inst = inst;
}
