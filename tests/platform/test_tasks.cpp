// The start-up job pool: every job runs once, on several threads, and errors come back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/tasks.h"

namespace {

TEST(Tasks, EveryJobRunsExactlyOnceWhateverTheThreadCount) {
    for (int threads : {1, 3, 8, 64}) {
        for (int count : {0, 1, 5, 200}) {
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            tasks_run(count, [&](int i) { runs[size_t(i)].fetch_add(1); }, threads);
            for (int i = 0; i < count; ++i) EXPECT_EQ(runs[size_t(i)].load(), 1) << threads << " threads, job " << i;
        }
    }
}

TEST(Tasks, JobsShareTheWorkBetweenThreadsAndOneThreadStaysOnTheCaller) {
    auto threads_used = [](int threads) {
        std::mutex m;
        std::set<std::thread::id> ids;
        // Jobs that wait a little so that every worker gets to take one.
        tasks_run(32, [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard<std::mutex> g(m);
            ids.insert(std::this_thread::get_id());
        }, threads);
        return ids;
    };
    const std::set<std::thread::id> one = threads_used(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(*one.begin(), std::this_thread::get_id());
    EXPECT_GT(threads_used(4).size(), 1u);
}

TEST(Tasks, AJobsExceptionReachesTheCallerAfterTheOthersStop) {
    std::atomic<int> running{0};
    EXPECT_THROW(tasks_run(50, [&](int i) {
        running.fetch_add(1);
        if (i == 7) throw std::runtime_error("job 7");
        running.fetch_sub(1);
    }, 4), std::runtime_error);
    // Only the failed job is left counted: no job was still running when the call returned.
    EXPECT_EQ(running.load(), 1);
}

TEST(Tasks, ThreadCountFollowsTheAffinityWithinBounds) {
    const int n = tasks_threads();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 8);
}

}  // namespace

// A job aside runs while the caller goes on, is done once wait() returns, and its
// exception comes back there, once; the destructor waits for a job nobody waited for.
TEST(Tasks, AJobAsideRunsBesideTheCallerAndItsErrorComesBackOnWait) {
    std::atomic<bool> go{false}, saw_go{false};
    {
        // The job waits (up to 2 s) for a word the caller gives only once the
        // constructor has returned.
        TaskAside aside([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!go.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            saw_go = go.load();
        });
        go = true;
        aside.wait();
        EXPECT_TRUE(saw_go.load()) << "the job ran before the constructor returned";
    }
    TaskAside failing([] { throw std::runtime_error("no art"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    EXPECT_NO_THROW(failing.wait());
    std::atomic<bool> finished{false};
    {
        TaskAside unwaited([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
    }
    EXPECT_TRUE(finished.load());
}
