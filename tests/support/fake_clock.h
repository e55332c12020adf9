#pragma once
// A clock that moves only when a test says so, for the cook's timers.

#include <chrono>

#include "cooking/kitchen_timers.h"

namespace cuivrelle::testing {

class FakeClock final : public Clock {
public:
    std::chrono::milliseconds now() const override { return now_; }
    void advance(std::chrono::milliseconds by) { now_ += by; }

private:
    // Not 0: a timer must not depend on the clock starting there.
    std::chrono::milliseconds now_{123'456'789};
};

}  // namespace cuivrelle::testing
