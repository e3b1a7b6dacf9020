// The audio loader thread: posted jobs in order, and the streams kept decoded ahead.
#include "audio/loader.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "audio/audio.h"
#include "audio/loudness.h"
#include "platform/audio_dev.h"

namespace {

constexpr int top_up_frames = 2048;  // decoded per step, so jobs and streams take turns

// Decodes up to frames more into the ring, at the mixer's rate, and handles the end of
// the file (looping or not). Returns the frames written.
int fill(StreamFeed& f, int frames) {
    if (f.done.load(std::memory_order_relaxed)) return 0;
    const uint64_t w = f.wpos.load(std::memory_order_relaxed);
    const uint64_t room = f.cap - (w - f.rpos.load(std::memory_order_acquire));
    int n = int(std::min<uint64_t>(room, uint64_t(frames)));
    if (n <= 0) return 0;
    static thread_local std::vector<float> tmp;
    tmp.resize(size_t(n) * 2);
    int got = decode_read_at(*f.dec, tmp.data(), n, audio_rate);
    if (got == 0) {
        // The end: start again for a loop (a file that will not rewind just ends).
        if (f.loop.load(std::memory_order_relaxed) && decode_rewind(*f.dec))
            got = decode_read_at(*f.dec, tmp.data(), n, audio_rate);
        if (got == 0) {
            f.done.store(true, std::memory_order_release);
            return 0;
        }
    }
    for (int i = 0; i < got; ++i) {
        const size_t at = size_t((w + uint64_t(i)) % f.cap) * 2;
        f.ring[at] = tmp[size_t(i) * 2] * f.gain;
        f.ring[at + 1] = tmp[size_t(i) * 2 + 1] * f.gain;
    }
    f.wpos.store(w + uint64_t(got), std::memory_order_release);
    return got;
}

// One turn of a feed: a pending restart, else a top-up.
int feed_step(StreamFeed& f, int frames) {
    const uint32_t want = f.want.load(std::memory_order_acquire);
    if (want == f.have.load(std::memory_order_relaxed)) return fill(f, frames);
    // The mixer waits in silence (it moves no position) until have answers.
    decode_rewind(*f.dec);
    f.done.store(false);
    f.wpos.store(f.rpos.load(std::memory_order_acquire), std::memory_order_release);
    for (int left = stream_prefill_frames / 4; left > 0;) {
        int got = fill(f, std::min(left, top_up_frames));
        if (got == 0) break;
        left -= got;
    }
    f.have.store(want, std::memory_order_release);
    return 1;
}

class Loader {
public:
    ~Loader() {
        {
            std::lock_guard<std::mutex> g(m_);
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> g(m_);
            jobs_.push_back(std::move(job));
            start();
        }
        cv_.notify_all();
    }

    void feed(std::shared_ptr<StreamFeed> f) {
        {
            std::lock_guard<std::mutex> g(m_);
            feeds_.push_back(std::move(f));
            start();
        }
        cv_.notify_all();
    }

    void wait() {
        std::unique_lock<std::mutex> g(m_);
        if (!thread_.joinable()) return;
        ++waiting_;
        // Only a pass that starts after this call counts: it sees every change made so far.
        idle_pass_ = false;
        cv_.notify_all();
        idle_cv_.wait(g, [&] { return quit_ || (jobs_.empty() && !busy_ && idle_pass_); });
        --waiting_;
    }

private:
    void start() {
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }

    void run() {
        std::unique_lock<std::mutex> g(m_);
        while (!quit_) {
            std::function<void()> job;
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Feeds that only this thread still holds are finished with: close them here.
            std::erase_if(feeds_, [](const std::shared_ptr<StreamFeed>& f) { return f.use_count() == 1; });
            std::vector<std::shared_ptr<StreamFeed>> feeds = feeds_;
            busy_ = true;
            idle_pass_ = false;
            g.unlock();
            if (job) job();
            int work = job ? 1 : 0;
            for (const std::shared_ptr<StreamFeed>& f : feeds) work += feed_step(*f, top_up_frames);
            feeds.clear();
            g.lock();
            busy_ = false;
            if (work == 0 && jobs_.empty()) {
                idle_pass_ = true;
                idle_cv_.notify_all();
                // Nothing to do: look again soon, as the mixer empties the rings.
                cv_.wait_for(g, std::chrono::milliseconds(waiting_ ? 1 : 10));
            }
        }
        idle_cv_.notify_all();
    }

    std::mutex m_;
    std::condition_variable cv_, idle_cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::shared_ptr<StreamFeed>> feeds_;
    std::thread thread_;
    bool quit_ = false, busy_ = false, idle_pass_ = false;
    int waiting_ = 0;
};

Loader& loader() {
    static Loader l;
    return l;
}

}  // namespace

double stream_target_lufs() {
    // The tracks sit at the music's loudness as played at the default music volume.
    return sfx_class_lufs(SoundClass::music) - 20 * std::log10(vol_music_default);
}

double stream_level_gain(double lufs, double peak_db) {
    if (!(lufs > -70)) return 1;  // silence, or next to it: nothing to measure by
    double db = std::min(stream_target_lufs() - lufs, stream_max_boost_db);
    if (peak_db > -200) db = std::min(db, stream_peak_ceiling_db - peak_db);
    return std::pow(10.0, db / 20);
}

std::shared_ptr<StreamFeed> stream_feed_open(const std::string& path) {
    DecodeLoudness level;
    if (!decode_loudness(path, stream_measure_seconds, level)) return nullptr;
    DecoderPtr dec = decode_open(path);
    if (!dec) return nullptr;
    auto f = std::make_shared<StreamFeed>();
    f->lufs = level.lufs;
    f->gain = float(stream_level_gain(level.lufs, level.true_peak_db));
    f->cap = size_t(audio_rate) * stream_ahead_seconds;
    f->ring.assign(f->cap * 2, 0.0f);
    f->dec = std::move(dec);
    int left = stream_prefill_frames;
    while (left > 0) {
        int got = fill(*f, std::min(left, top_up_frames));
        if (got == 0) break;
        left -= got;
    }
    return f;
}

void loader_feed(std::shared_ptr<StreamFeed> feed) {
    if (feed) loader().feed(std::move(feed));
}

void loader_post(std::function<void()> job) { loader().post(std::move(job)); }

void loader_wait() { loader().wait(); }
