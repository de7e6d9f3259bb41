#pragma once
// Bytes of a file compiled into the executable (a Qt resource such as
// ":/artwork/Image1.jpg"). The span points into the executable's own data, so
// it stays valid for the life of the program and nothing is copied.

#include <cstdint>
#include <span>
#include <string_view>

namespace orrin {

// Raises EInvalidGraphic when no resource has that path, or when it was stored
// compressed (the pictures are embedded uncompressed so they can be handed out
// in place).
std::span<const uint8_t> ResourceBytes(std::string_view path);

}  // namespace orrin
