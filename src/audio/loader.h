// The audio loader: one worker thread that does every slow thing the player's own music
// needs (listing the folder, probing files, decoding and resampling), so that none of it
// runs on the game thread or in the mixer. Tracks stream: the loader keeps a few seconds
// decoded ahead of the mixer in a ring that the mixer reads without a lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/decode.h"

constexpr int stream_ahead_seconds = 4;    // decoded ahead of the mixer, at most
constexpr int stream_prefill_frames = 48000; // decoded before a stream is handed out
// The player's files are levelled to the built-in tracks: measured whole when they are
// opened, then played at the gain that brings them to this loudness (LUFS, before the
// music volume), unless their true peak would then pass the ceiling.
double stream_target_lufs();
constexpr double stream_peak_ceiling_db = -1.0;   // dBTP after the gain
constexpr double stream_max_boost_db = 24.0;      // a near-silent file is not raised further
constexpr double stream_measure_seconds = 1200;   // longer files are judged by their first 20 min
// The gain (a factor) for a file of loudness lufs and true peak peak_db (dBTP).
double stream_level_gain(double lufs, double peak_db);

// One streaming track: the loader writes, the mixer reads. Single producer, single
// consumer; positions only grow (frames since the stream's last restart).
struct StreamFeed {
    std::vector<float> ring;            // stereo frames at audio_rate, interleaved
    size_t cap = 0;                     // frames the ring holds
    std::atomic<uint64_t> wpos{0};      // frames written (loader)
    std::atomic<uint64_t> rpos{0};      // frames read (mixer)
    std::atomic<bool> done{false};      // the file has ended (or failed): nothing more comes
    std::atomic<bool> loop{false};      // at the end, start the file again
    // A restart: the mixer raises want, the loader rewinds, writes from a fresh ring and
    // answers with have. While they differ the mixer plays silence.
    std::atomic<uint32_t> want{0}, have{0};
    std::atomic<uint64_t> underruns{0}; // frames the mixer found missing (should stay 0)
    float gain = 1;                     // the levelling gain, fixed before the feed is shared
    double lufs = -200;                 // the file's own loudness as measured
    DecoderPtr dec;                     // loader thread only, once handed over
    bool restarted_once = false;        // mixer side: has been played before
};

// Opens path, measures its loudness (reading the whole file) and decodes its first second,
// levelled, into a new feed, on the calling thread: the loader's. Null when the file is
// not playable.
std::shared_ptr<StreamFeed> stream_feed_open(const std::string& path);
// Hands a feed to the loader, which keeps it topped up until nobody else holds it.
void loader_feed(std::shared_ptr<StreamFeed> feed);
// Runs job on the loader thread (in order, one after the other). The job must not touch
// the game's state: it returns what it found through its own captured objects.
void loader_post(std::function<void()> job);
// Blocks until every posted job has run and every feed is as full as it will get
// (tests, tools).
void loader_wait();
