// Fork-join jobs on a few std::jthreads that take the next job index from one counter.
#include "platform/tasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

int tasks_threads() {
    int n = 0;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#endif
    if (n <= 0) n = int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 8);
}

namespace {
// The start-up threads share two allocator arenas: with one each, the art and the sound
// effects made side by side left ~10 MB more resident after start-up than the game ever
// uses again, for no gain in speed. Set before the first of them starts.
void share_arenas() {
#ifdef __GLIBC__
    static std::once_flag arenas;
    std::call_once(arenas, [] { mallopt(M_ARENA_MAX, 2); });
#endif
}
}  // namespace

struct TaskAside::State {
    std::exception_ptr error;
    std::jthread thread;
};

TaskAside::TaskAside(std::function<void()> job) : state_(std::make_unique<State>()) {
    share_arenas();
    auto run = [s = state_.get(), job = std::move(job)] {
        try {
            job();
        } catch (...) {
            s->error = std::current_exception();
        }
    };
    try {
        state_->thread = std::jthread(run);
    } catch (const std::system_error&) {
        run();  // no thread to be had: done here, now
    }
}

TaskAside::~TaskAside() {
    if (state_->thread.joinable()) state_->thread.join();
}

void TaskAside::wait() {
    if (state_->thread.joinable()) state_->thread.join();
    if (state_->error) std::rethrow_exception(std::exchange(state_->error, nullptr));
}

void tasks_run(int count, const std::function<void(int)>& job, int threads) {
    if (count <= 0) return;
    share_arenas();
    threads = std::clamp(threads, 1, count);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex error_lock;
    auto work = [&] {
        for (;;) {
            // After a failure the remaining jobs are skipped; the caller gets the error.
            if (failed.load(std::memory_order_relaxed)) return;
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                job(i);
            } catch (...) {
                std::lock_guard<std::mutex> g(error_lock);
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(size_t(threads - 1));
        for (int t = 1; t < threads; ++t) {
            // A thread the system refuses only means fewer hands: the caller's own
            // thread works through whatever the others leave.
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
    }  // the helpers join here
#ifdef __GLIBC__
    // Each helper had an allocator arena of its own; give back what their scratch
    // left free there, or a painting keeps ~15 MB it no longer uses.
    if (threads > 1) malloc_trim(0);
#endif
    if (error) std::rethrow_exception(error);
}
