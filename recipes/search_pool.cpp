/*
 * Runs a batch of numbered jobs on the calling thread and on threads kept between calls. run_jobs
 * publishes a round under mutex_ and raises round_; serve wakes on the change, takes its job and
 * counts itself out through running_. The caller's wait on done_ matters for lifetime: the job and
 * the ran vector are the caller's, and no thread touches them after it.
 */
#include "recipes/search_pool.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace cuivrelle {

std::size_t usable_processors() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0) return static_cast<std::size_t>(count);
    }
    // Also reached when the affinity call fails; hardware_concurrency may itself answer 0, hence
    // the floor of 1.
    const unsigned known = std::thread::hardware_concurrency();
    return known > 0 ? known : 1;
}

SearchPool::~SearchPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void SearchPool::run(std::size_t n, const std::function<void(std::size_t)>& job) {
    run_jobs(n, job, nullptr);
}

void SearchPool::run_shared(std::size_t n, const std::function<void(std::size_t)>& job,
                            std::vector<char>& ran) {
    ran.assign(n, 0);
    if (n > 0) ran[0] = 1;
    run_jobs(n, job, &ran);
}

void SearchPool::run_jobs(std::size_t n, const std::function<void(std::size_t)>& job,
                          std::vector<char>* ran) {
    if (n == 0) return;
    if (n > 1) {
        // A thread that cannot be started leaves its job to the calling thread, below.
        try {
            while (threads_.size() + 1 < n) {
                // Index 0 is the caller's, so n = 4 starts threads 1, 2 and 3.
                const std::size_t index = threads_.size() + 1;
                // It waits for the round about to begin, whichever it sees first.
                threads_.emplace_back([this, index, seen = round_] { serve(index, seen); });
            }
        } catch (const std::system_error&) {
        }
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &job;
        // If only one thread could be started for n = 4, wanted_ is 2 and the caller runs jobs 2
        // and 3 itself after the wait.
        wanted_ = std::min(n, threads_.size() + 1);
        started_ = 0;
        running_ = 0;
        closed_ = false;
        ran_ = ran;
        ++round_;
        lock.unlock();
        wake_.notify_all();
    }
    job(0);
    if (n > 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::size_t started = wanted_;
        if (ran != nullptr) {
            closed_ = true;
            done_.wait(lock, [&] { return running_ == 0; });
        } else {
            // running_ == 0 alone would also hold before any thread has woken; started_ + 1 counts
            // job 0 with the threads.
            done_.wait(lock, [&] { return started_ + 1 == wanted_ && running_ == 0; });
        }
        job_ = nullptr;
        ran_ = nullptr;
        lock.unlock();
        for (std::size_t k = started; k < n; ++k) {
            if (ran != nullptr) (*ran)[k] = 1;
            job(k);
        }
    }
}

void SearchPool::serve(std::size_t index, unsigned long long seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        // The round is already marked as seen, so a thread left out goes back to sleep instead of
        // spinning.
        if (index >= wanted_ || closed_) continue;
        const std::function<void(std::size_t)>* job = job_;
        ++started_;
        ++running_;
        if (ran_ != nullptr) (*ran_)[index] = 1;
        lock.unlock();
        (*job)(index);
        lock.lock();
        if (--running_ == 0) done_.notify_one();
    }
}

}  // namespace cuivrelle
