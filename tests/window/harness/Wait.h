// Waiting for a condition with a deadline, for tests against a real X server.
#pragma once

#include <chrono>
#include <functional>

namespace vel::xharness {

using namespace std::chrono_literals;

// Generous enough for a sanitizer build on a loaded two-core machine; every
// wait returns as soon as its condition holds.
inline constexpr std::chrono::milliseconds DefaultDeadline = 20s;

// Checks Condition until it holds or Timeout has passed, backing off from one
// to twenty milliseconds between checks. True when the condition held.
bool WaitFor(const std::function<bool()>& Condition,
             std::chrono::milliseconds Timeout = DefaultDeadline);

} // namespace vel::xharness
