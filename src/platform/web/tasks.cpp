// The browser build is single-threaded (threads need the page served with isolation
// headers): start-up jobs run one after another on the page's thread.
#include "platform/tasks.h"

#include <exception>
#include <utility>

int tasks_threads() { return 1; }

void tasks_run(int count, const std::function<void(int)>& job, int) {
    for (int i = 0; i < count; ++i) job(i);
}

struct TaskAside::State {
    std::exception_ptr error;
};

TaskAside::TaskAside(std::function<void()> job) : state_(std::make_unique<State>()) {
    try {
        job();
    } catch (...) {
        state_->error = std::current_exception();
    }
}

TaskAside::~TaskAside() = default;

void TaskAside::wait() {
    if (state_->error) std::rethrow_exception(std::exchange(state_->error, nullptr));
}
