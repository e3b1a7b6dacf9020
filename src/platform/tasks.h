// A small fork-join pool for start-up work that splits into independent jobs (painting
// the art families, synthesising the sound effects).
#pragma once
#include <functional>
#include <memory>

// Threads worth using here: the CPUs this process may run on (its affinity mask, so
// `taskset -c 0,1` gives 2), at most 8. At least 1.
int tasks_threads();
// Runs job(0) .. job(count - 1), each exactly once, on up to `threads` threads (the
// caller's own among them), and returns when every job has ended. Jobs are started in
// index order, so put the longest first. Which thread runs which job is not fixed: jobs
// must not share mutable state and should write their results to a slot of their own.
// The first exception a job throws is rethrown here once all threads have stopped.
void tasks_run(int count, const std::function<void(int)>& job, int threads = tasks_threads());

// One job on a thread of its own while the caller goes on (start-up work that nothing
// needs until later). wait() returns once it has ended and rethrows what it threw; the
// destructor waits too. Where no thread can be had (the browser) the job runs at once,
// in the constructor.
class TaskAside {
public:
    explicit TaskAside(std::function<void()> job);
    ~TaskAside();
    TaskAside(const TaskAside&) = delete;
    TaskAside& operator=(const TaskAside&) = delete;
    void wait();

private:
    struct State;
    std::unique_ptr<State> state_;
};
