#pragma once
// The pictures the program carries inside itself, by the name of the picture
// component that holds each: the saver window's ten photographs "Image1" ..
// "Image10" (JPEG), its tile strip "Imagem" and leaf strips "kaede0" ..
// "kaede2" (BMP), and the settings dialog's title banner "Image1" (BMP).
// The bytes are those of the files, held in the executable; the spans stay
// valid for the life of the program.

#include <cstdint>
#include <span>
#include <string_view>

namespace orrin {

// Raises EInvalidGraphic for a name that is no picture component of the window.
std::span<const uint8_t> SaverComponentBytes(std::string_view name);
std::span<const uint8_t> DialogComponentBytes(std::string_view name);

}  // namespace orrin
