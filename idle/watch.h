#pragma once
// The watch-run-watch loop: wait for the session's idle time, run the saver,
// end it when the user is back, wait again. Everything it waits for is a
// descriptor in one poll (the idle source, the bus, signals, a timer), so it
// sleeps until something happens.

#include <chrono>
#include <string>

namespace orrin {

// Runs until SIGTERM, SIGINT, SIGHUP or the session's end (0), or returns 1
// at once when the session offers no idle time.
[[nodiscard]] int RunIdleWatch(std::chrono::milliseconds timeout, const std::string& saver_program);

// "10 min", "90 s": the idle time as said on stderr.
[[nodiscard]] std::string DescribeDuration(std::chrono::milliseconds duration);

}  // namespace orrin
