// The browser build is single-threaded (threads need the page served with isolation
// headers): start-up jobs run one after another on the page's thread.
#include "platform/tasks.h"

int tasks_threads() { return 1; }

void tasks_run(int count, const std::function<void(int)>& job, int) {
    for (int i = 0; i < count; ++i) job(i);
}
