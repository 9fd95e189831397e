/*
 * Polls a condition, sleeping 1, 2, 4, 8, 16 and then 20 ms between checks, until it holds or the
 * steady-clock deadline passes.
 */
#include "harness/Wait.h"

#include <algorithm>
#include <thread>

namespace vel::xharness {

bool WaitFor(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (Condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // One last check at the deadline catches a condition that came true during the final
            // sleep.
            return Condition();
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

} // namespace vel::xharness
