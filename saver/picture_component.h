#pragma once
// A hidden picture component of the saver window: it holds one picture of the
// set, in the form it travels in (JPEG or BMP bytes), and is never painted.

#include <cstdint>
#include <span>
#include <string_view>

#include "artwork/picture_set.h"

namespace orrin {

class TImage {
public:
    explicit TImage(std::string_view name) : name_(name) {}
    std::string_view Name() const { return name_; }
    std::span<const uint8_t> Picture() const { return SaverComponentBytes(name_); }

private:
    std::string_view name_;
};

}  // namespace orrin
