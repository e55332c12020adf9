// The search's pool of threads: every job of a call runs once, the first on the calling thread, each
// other one on its own thread of the pool, which is kept from call to call; and the processors the
// search counts are those the process may run on.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "recipes/search_pool.h"

namespace cuivrelle {
namespace {

// The calling thread held to the first processor of `mask`.
void hold_to_first_processor(const cpu_set_t& mask) {
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
}

TEST(SearchPool, EveryJobRunsOnceOnItsOwnThreadAndTheThreadsAreKept) {
    SearchPool pool;
    std::vector<std::thread::id> first_round;
    for (const std::size_t n :
         {std::size_t{1}, std::size_t{4}, std::size_t{4}, std::size_t{2}, std::size_t{6}, std::size_t{6}}) {
        SCOPED_TRACE(n);
        std::vector<std::atomic<int>> runs(n);
        std::vector<std::thread::id> ran_on(n);
        std::mutex mutex;
        pool.run(n, [&](std::size_t k) {
            runs[k].fetch_add(1);
            const std::lock_guard<std::mutex> lock(mutex);
            ran_on[k] = std::this_thread::get_id();
        });
        std::set<std::thread::id> distinct(ran_on.begin(), ran_on.end());
        EXPECT_EQ(distinct.size(), n);
        EXPECT_EQ(ran_on[0], std::this_thread::get_id());
        for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(runs[k].load(), 1) << k;
        // Job k runs on the same thread from call to call; the pool grows only for more jobs.
        for (std::size_t k = 0; k < std::min(n, first_round.size()); ++k)
            EXPECT_EQ(ran_on[k], first_round[k]);
        if (n > first_round.size()) first_round = ran_on;
        EXPECT_EQ(pool.threads(), first_round.size() - 1);
    }
}

TEST(SearchPool, TheCallReturnsOnlyWhenEveryJobHasEnded) {
    SearchPool pool;
    for (int round = 0; round < 200; ++round) {
        std::atomic<int> ended{0};
        pool.run(5, [&](std::size_t k) {
            if (k == 3 && round % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ended.fetch_add(1);
        });
        ASSERT_EQ(ended.load(), 5) << round;
    }
}

// Jobs that share their work out: each piece is done once, whichever jobs ran; the call says which
// ran, each of those ran once and had ended when it returned, and a job that had not begun when the
// work was all taken never begins later. On one processor, the calling thread often takes all the
// work before the others are woken; a plain call afterwards still runs every job.
TEST(SearchPool, SharedWorkIsDoneOnceAndOnlyTheJobsThatBeganAreWaitedFor) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    for (const bool one_processor : {false, true}) {
        SCOPED_TRACE(one_processor ? "one processor" : "every processor");
        if (one_processor) {
            ASSERT_NO_FATAL_FAILURE(hold_to_first_processor(before));
        }
        {
            SearchPool pool;  // its threads keep the mask they were started with
            constexpr std::size_t JOBS = 6;
            constexpr std::size_t PIECES = 64;
            for (int round = 0; round < 300; ++round) {
                std::atomic<std::size_t> next{0};
                std::vector<std::atomic<int>> done(PIECES);
                std::vector<std::atomic<int>> began(JOBS);
                std::atomic<int> ended{0};
                std::vector<char> ran;
                pool.run_shared(
                    JOBS,
                    [&](std::size_t k) {
                        began[k].fetch_add(1);
                        for (std::size_t i; (i = next.fetch_add(1)) < PIECES;) {
                            done[i].fetch_add(1);
                            if (i % 16 == 0) std::this_thread::yield();
                        }
                        ended.fetch_add(1);
                    },
                    ran);
                for (std::size_t i = 0; i < PIECES; ++i) ASSERT_EQ(done[i].load(), 1) << round << " " << i;
                ASSERT_EQ(ran.size(), JOBS);
                ASSERT_TRUE(ran[0]);
                int ran_count = 0;
                for (std::size_t k = 0; k < JOBS; ++k) {
                    ASSERT_EQ(began[k].load(), ran[k] ? 1 : 0) << round << " " << k;
                    ran_count += ran[k] ? 1 : 0;
                }
                ASSERT_EQ(ended.load(), ran_count) << round;
            }
            std::vector<std::atomic<int>> runs(JOBS);
            pool.run(JOBS, [&](std::size_t k) { runs[k].fetch_add(1); });
            for (std::size_t k = 0; k < JOBS; ++k) EXPECT_EQ(runs[k].load(), 1) << k;
        }
        sched_setaffinity(0, sizeof(before), &before);
    }
}

TEST(SearchPool, TheProcessorsCountedAreThoseOfTheAffinityMask) {
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(usable_processors(), static_cast<std::size_t>(CPU_COUNT(&before)));
    ASSERT_NO_FATAL_FAILURE(hold_to_first_processor(before));
    const std::size_t held = usable_processors();
    sched_setaffinity(0, sizeof(before), &before);
    EXPECT_EQ(held, 1u);
}

}  // namespace
}  // namespace cuivrelle
