#pragma once
// One piece of work that many callers need done afresh, run once for all
// who ask at the same time: a caller gets back once a run that began after
// it asked has finished. Callers that arrive while a run is under way wait
// for it to end and then share the next one, so however many ask at once,
// at most one run is under way and one more is waited for.
//
// The leaderboards use it for their catch-up from the database: a page
// must reflect every write committed before it was asked for, which a
// catch-up begun earlier may have missed, but a thousand readers a second
// need not each read the changes themselves.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tk::server {

class SharedRuns {
public:
    // Returns once a run of `work` begun after this call was made has
    // finished, running it here when no run is under way. What `work`
    // throws is thrown to the caller that ran it; those that waited for
    // that run start another one.
    void Await(const std::function<void()>& work);

    // Callers waiting for a run (for tests).
    size_t Waiting();

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    uint64_t started_ = 0; // runs begun
    uint64_t finished_ = 0; // the number of the last run that finished without throwing
    bool running_ = false;
    size_t waiting_ = 0;
};

} // namespace tk::server
