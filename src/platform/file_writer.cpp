// The background writer: atomic file writes handed off the game thread, so a save never
// makes a frame wait for the disk (an fsync can take tens of milliseconds).
#include "platform/files.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <stdlib.h>

namespace {

struct Job {
    std::string path, text;
    unsigned mode = 0644;
};

// Function-local so it exists before the exit handler that waits on it is registered,
// and is therefore destroyed only after that handler ran.
struct Writer {
    std::mutex lock;
    std::condition_variable idle;
    std::deque<Job> queue;          // at most one job per path: a newer text replaces it
    bool running = false;           // a worker thread is draining the queue
    std::string busy_path, busy_text;  // the job being written now
    std::vector<FileWriteResult> done;
};

Writer& writer();

void wait_idle() {
    Writer& w = writer();
    std::unique_lock<std::mutex> g(w.lock);
    w.idle.wait(g, [&] { return !w.running && w.queue.empty(); });
}

void before_fork() { writer().lock.lock(); }
void after_fork_parent() { writer().lock.unlock(); }
// Only the forking thread lives on in the child: no worker runs there any more.
void after_fork_child() {
    Writer& w = writer();
    w.running = false;
    w.busy_path.clear();
    w.busy_text.clear();
    w.lock.unlock();
}

Writer& writer() {
    static Writer* w = [] {
        static Writer instance;
        pthread_atfork(before_fork, after_fork_parent, after_fork_child);
        // A program that ends without waiting still leaves its last state on disk.
        atexit(wait_idle);
        return &instance;
    }();
    return *w;
}

void work() {
    Writer& w = writer();
    std::unique_lock<std::mutex> g(w.lock);
    while (!w.queue.empty()) {
        Job job = std::move(w.queue.front());
        w.queue.pop_front();
        w.busy_path = job.path;
        w.busy_text = job.text;
        g.unlock();
        const bool ok = file_write_atomic(job.path, job.text, job.mode);
        g.lock();
        w.busy_path.clear();
        w.busy_text.clear();
        w.done.push_back(FileWriteResult{std::move(job.path), ok});
    }
    w.running = false;
    w.idle.notify_all();
}

}  // namespace

void file_write_later(const std::string& path, const std::string& text, unsigned mode) {
    Writer& w = writer();
    std::lock_guard<std::mutex> g(w.lock);
    bool merged = false;
    for (Job& j : w.queue)
        if (j.path == path) {
            j.text = text;
            j.mode = mode;
            merged = true;
        }
    if (!merged) w.queue.push_back(Job{path, text, mode});
    if (w.running) return;
    try {
        std::thread(work).detach();
        w.running = true;
    } catch (const std::system_error&) {
        // No thread to be had: write here rather than lose the state.
        Job job = std::move(w.queue.back());
        w.queue.pop_back();
        w.done.push_back(FileWriteResult{job.path, file_write_atomic(job.path, job.text, job.mode)});
    }
}

bool file_write_pending(const std::string& path, std::string& text) {
    Writer& w = writer();
    std::lock_guard<std::mutex> g(w.lock);
    for (auto it = w.queue.rbegin(); it != w.queue.rend(); ++it)
        if (it->path == path) {
            text = it->text;
            return true;
        }
    if (w.running && w.busy_path == path) {
        text = w.busy_text;
        return true;
    }
    return false;
}

std::vector<FileWriteResult> file_writes_collect() {
    Writer& w = writer();
    std::lock_guard<std::mutex> g(w.lock);
    std::vector<FileWriteResult> out;
    out.swap(w.done);
    return out;
}

void file_writes_wait() { wait_idle(); }
