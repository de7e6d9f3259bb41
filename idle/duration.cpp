/*
 * Turns a command-line duration into milliseconds, taking a number without a suffix as seconds and
 * returning nothing for bad, zero or too large input.
 */
#include "idle/duration.h"

#include <cstdint>
#include <limits>

namespace orrin {

std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text) {
    uint64_t unit_ms = 1000;
    if (!text.empty()) {
        switch (text.back()) {
            case 's': unit_ms = 1000; text.remove_suffix(1); break;
            case 'm': unit_ms = 60'000; text.remove_suffix(1); break;
            case 'h': unit_ms = 3'600'000; text.remove_suffix(1); break;
            default: break;
        }
    }
    // Catches both empty input and a lone unit such as "m".
    if (text.empty()) return std::nullopt;
    constexpr uint64_t kLimitMs = std::numeric_limits<uint32_t>::max();
    uint64_t count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + static_cast<uint64_t>(c - '0');
        // Checked at every digit, so the count itself never overflows.
        if (count * unit_ms > kLimitMs) return std::nullopt;
    }
    if (count == 0) return std::nullopt;
    return std::chrono::milliseconds(count * unit_ms);
}

}  // namespace orrin
