#pragma once
// The threads that read a large table at once: started at the first search that needs them and kept
// until the store closes, so that a keystroke wakes threads instead of starting them.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cuivrelle {

// The processors this process may run on (its affinity mask, as `taskset` sets it), at least 1.
std::size_t usable_processors();

class SearchPool {
public:
    SearchPool() = default;
    // Waits for the threads to end; no job may be running.
    ~SearchPool();
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // Runs job(0) on the calling thread and job(1) to job(n - 1) each on a thread of the pool (job k
    // always on the same thread, started when first needed), and returns when every one has
    // returned. A job must not throw. One call at a time.
    void run(std::size_t n, const std::function<void(std::size_t)>& job);

    // The same for jobs that share their work out among themselves, so that job 0 leaves none when it
    // returns: from then on, a thread that has not begun its job does not begin it, and the call
    // waits only for the jobs that have begun. A thread that the system holds up does not hold up the
    // call. ran[k] says whether job k ran (job 0 always does).
    void run_shared(std::size_t n, const std::function<void(std::size_t)>& job, std::vector<char>& ran);

    // The threads started so far.
    std::size_t threads() const { return threads_.size(); }

private:
    // The loop of thread `index`, which has taken the rounds up to `seen`.
    void serve(std::size_t index, unsigned long long seen);
    void run_jobs(std::size_t n, const std::function<void(std::size_t)>& job, std::vector<char>* ran);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    unsigned long long round_ = 0;  // counts the calls of run: a thread takes each round once
    std::size_t wanted_ = 0;        // the jobs of this round: threads 1 to wanted_ - 1 take part
    std::size_t started_ = 0;       // the threads that have begun this round's job
    std::size_t running_ = 0;       // those of them that have not finished it yet
    bool closed_ = false;           // no thread may begin this round's job any more
    std::vector<char>* ran_ = nullptr;
    bool stopping_ = false;
    std::vector<std::thread> threads_;  // the thread of job k + 1 at k
};

}  // namespace cuivrelle
