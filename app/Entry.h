// The program entry's steps, kept apart from main() so that tests can run them.
#pragma once

#include <functional>

namespace vel {

// Runs the start-up steps; an exception that escapes them is shown by the
// error report (one of another type as an error box with no text). Always 0.
int RunGuarded(const std::function<void()>& Steps);

// Sets up the application, creates the frame and then the about box, and runs
// the loop until the frame is closed.
void StartUp();

} // namespace vel
