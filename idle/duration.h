#pragma once
// The idle time on the command line: whole seconds ("600", "600s"), minutes
// ("10m") or hours ("1h"). At least one second, and small enough for the idle
// protocols' 32-bit millisecond counts.

#include <chrono>
#include <optional>
#include <string_view>

namespace orrin {

[[nodiscard]] std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text);

}  // namespace orrin
