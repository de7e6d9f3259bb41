#pragma once
// Pictures the photo tests make themselves: patterns whose every pixel is
// known, written as the files of each format, and the ways to compare what
// the decoder made with them.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/pixels.h"
#include "platform/photos/photo_target.h"

namespace orrin::test {

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb888> pixels;
    Picture() = default;
    Picture(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
    Rgb888& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    const Rgb888& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Four flat quadrants, top left red, top right green, bottom left blue,
// bottom right white: every turn and mirror of it is another picture.
Picture Quadrants(int32_t width, int32_t height);
// Colour from the position alone, smooth: `fn(x, y)`.
Picture Painted(int32_t width, int32_t height, const std::function<Rgb888(int32_t, int32_t)>& fn);

// The picture as stored under EXIF orientation `exif` (1..8): what a camera
// writes for a picture that is `upright` once turned as the tag says.
Picture StoredFor(const Picture& upright, int exif);

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality = 95, bool progressive = false);
// A JPEG with an APP1 EXIF block holding the orientation tag, big- or little-endian.
std::vector<uint8_t> WithExifOrientation(std::vector<uint8_t> jpeg, int exif, bool bigEndian = false);
// A TIFF-structured EXIF block with one orientation entry (no "Exif" header).
std::vector<uint8_t> ExifBlock(int exif, bool bigEndian);

// What the screen shows for 5-6-5 pixels.
Picture Shown(std::span<const uint16_t> pixels, int32_t width, int32_t height);
// Mean colour of a rectangle.
Rgb888 MeanOf(const Picture& picture, int32_t x, int32_t y, int32_t w, int32_t h);
// Peak signal to noise ratio in dB over every channel, after averaging 2 x 2
// squares of both (so that dithering does not count).
double Psnr2x2(const Picture& a, const Picture& b);
// The colour as a short text for failure messages.
std::string Describe(Rgb888 c);
bool Near(Rgb888 a, Rgb888 b, int tolerance);

}  // namespace orrin::test

namespace orrin::test {

// A folder of its own under TMPDIR, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs a program (found on PATH) and waits; fails the test when it cannot
// run or ends with another status than 0.
void Run(const std::vector<std::string>& command);
void WritePpm(const Picture& picture, const std::string& path);
Picture ReadPpm(const std::string& path);
std::vector<uint8_t> ReadFile(const std::string& path);
// Where scripts/deps.sh unpacked Debian's wallpapers: real photographs.
std::string RealPhoto(const std::string& underShare);

}  // namespace orrin::test
