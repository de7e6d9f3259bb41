/*
 * Makes test pictures with known pixels, encodes them, and measures how near a decoded result
 * comes to them. A picture is painted from a function of position, turned into its stored form for
 * an EXIF value, and written as a JPEG in memory or as a PPM for outside converters. Decoded 5-6-5
 * pixels come back through Shown and are compared by mean colour, tolerance or signal to noise
 * ratio. The second half deals with the system: scratch folders, child processes and files, with
 * problems reported as test failures.
 */
#include "tests/platform/photos/photo_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace orrin::test {

Picture Quadrants(int32_t width, int32_t height) {
    return Painted(width, height, [&](int32_t x, int32_t y) {
        // With an odd size the right and bottom parts get the extra line: width 5 gives columns 0
        // and 1 to the left, 2 to 4 to the right.
        const bool right = x >= width / 2, bottom = y >= height / 2;
        if (!right && !bottom) return Rgb888{255, 0, 0};
        if (right && !bottom) return Rgb888{0, 255, 0};
        if (!right) return Rgb888{0, 0, 255};
        return Rgb888{255, 255, 255};
    });
}

Picture Painted(int32_t width, int32_t height, const std::function<Rgb888(int32_t, int32_t)>& fn) {
    Picture p(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) p.At(x, y) = fn(x, y);
    return p;
}

namespace {

// Turned a quarter clockwise: the left column becomes the top row.
Picture TurnedClockwise(const Picture& p) {
    // Width and height change places. In a 96 x 64 picture the bottom left pixel (0, 63) lands at
    // (0, 0) of the 64 x 96 result.
    Picture out(p.height, p.width);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) out.At(p.height - 1 - y, x) = p.At(x, y);
    return out;
}
Picture MirroredLeftRight(const Picture& p) {
    Picture out(p.width, p.height);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) out.At(p.width - 1 - x, y) = p.At(x, y);
    return out;
}

}  // namespace

Picture StoredFor(const Picture& upright, int exif) {
    // A viewer shows 6 turned a quarter clockwise, 8 a quarter anticlockwise,
    // 3 a half turn, 2 and 4 mirrored left to right and top to bottom, 5 and
    // 7 mirrored along the main and the other diagonal. Stored is the
    // upright picture with the opposite done to it.
    auto cw = [](const Picture& p) { return TurnedClockwise(p); };
    // Three quarter turns clockwise make one anticlockwise.
    auto ccw = [&](const Picture& p) { return cw(cw(cw(p))); };
    // Only 6 and 8 swap their turns, as every other case undoes itself. For 5, the clockwise turn
    // takes (x, y) to (height - 1 - y, x) and the mirroring then to (y, x), which is the main
    // diagonal's mirror. For 4, a left to right mirror and a half turn make a top to bottom one.
    switch (exif) {
        case 2: return MirroredLeftRight(upright);
        case 3: return cw(cw(upright));
        case 4: return cw(cw(MirroredLeftRight(upright)));
        case 5: return MirroredLeftRight(cw(upright));
        case 6: return ccw(upright);
        case 7: return MirroredLeftRight(ccw(upright));
        case 8: return cw(upright);
        default: return upright;
    }
}

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality, bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // Set before jpeg_create_compress, which already reports its errors through it. The standard
    // handler prints the message and exits the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer of size 0 makes libjpeg allocate one and enlarge it as needed. It belongs to
    // the caller afterwards.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets the other parameters, so quality,
    // sampling and progression must come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour, so that small test pictures keep sharp colour edges.
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const Rgb888 c = picture.At(x, static_cast<int32_t>(info.next_scanline));
            row[static_cast<size_t>(x) * 3] = c.r;
            row[static_cast<size_t>(x) * 3 + 1] = c.g;
            row[static_cast<size_t>(x) * 3 + 2] = c.b;
        }
        JSAMPROW r = row.data();
        // Moves next_scanline on by the row written, which is what ends the loop.
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Writes out the last bytes and sets the final `buffer` and `size`, so the copy can only be
    // made after it.
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress leaves the output buffer alone, so it is freed here.
    std::free(buffer);
    return bytes;
}

// Builds 38 bytes whose offsets the tests of damaged blocks rely on: header at 0, entry count at
// 8, entries at 10 and 22. Any `exif` is written as given, without a check of its range.
std::vector<uint8_t> ExifBlock(int exif, bool bigEndian) {
    auto u16 = [&](std::vector<uint8_t>& v, unsigned x) {
        if (bigEndian) v.insert(v.end(), {uint8_t(x >> 8), uint8_t(x)});
        else v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)});
    };
    // Made of two u16, so the byte order holds for the halves and within them.
    auto u32 = [&](std::vector<uint8_t>& v, unsigned x) {
        if (bigEndian) { u16(v, x >> 16); u16(v, x & 0xFFFF); }
        else { u16(v, x & 0xFFFF); u16(v, x >> 16); }
    };
    std::vector<uint8_t> tiff = bigEndian ? std::vector<uint8_t>{'M', 'M'} : std::vector<uint8_t>{'I', 'I'};
    u16(tiff, 42);
    // The directory's offset, counted from the byte order mark: right after this 8-byte header.
    u32(tiff, 8);
    u16(tiff, 2);  // two entries: a resolution unit first, then the orientation
    u16(tiff, 0x0128); u16(tiff, 3); u32(tiff, 1); u16(tiff, 2); u16(tiff, 0);
    // Tag, type 3 (16-bit), count 1, then the value at the front of its four-byte field in either
    // byte order, with zeros behind it.
    u16(tiff, 0x0112); u16(tiff, 3); u32(tiff, 1); u16(tiff, static_cast<unsigned>(exif)); u16(tiff, 0);
    // Offset 0: no further directory.
    u32(tiff, 0);
    return tiff;
}

std::vector<uint8_t> WithExifOrientation(std::vector<uint8_t> jpeg, int exif, bool bigEndian) {
    std::vector<uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<uint8_t> tiff = ExifBlock(exif, bigEndian);
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    // A segment's length counts its own two bytes but not the marker: 6 + 38 + 2 = 46 here, stored
    // high byte first whatever the block's own byte order.
    const size_t length = payload.size() + 2;
    std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    // `jpeg` must begin with the two-byte SOI marker.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // right after SOI
    return jpeg;
}

Picture Shown(std::span<const uint16_t> pixels, int32_t width, int32_t height) {
    Picture p(width, height);
    // `pixels` must hold at least width x height values, row after row without padding.
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = FromRgb565(pixels[i]);
    return p;
}

// The rectangle must lie inside the picture and not be empty, as neither is checked.
Rgb888 MeanOf(const Picture& picture, int32_t x, int32_t y, int32_t w, int32_t h) {
    double sum[3] = {0, 0, 0};
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) {
            const Rgb888 c = picture.At(i, j);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    const double n = double(w) * h;
    return Rgb888{uint8_t(std::lround(sum[0] / n)), uint8_t(std::lround(sum[1] / n)), uint8_t(std::lround(sum[2] / n))};
}

// `b` must be at least as large as `a`, and `a` at least 2 x 2. An odd last row or column is left
// out.
double Psnr2x2(const Picture& a, const Picture& b) {
    double squares = 0;
    long count = 0;
    for (int32_t y = 0; y + 1 < a.height; y += 2)
        for (int32_t x = 0; x + 1 < a.width; x += 2) {
            double ma[3] = {0, 0, 0}, mb[3] = {0, 0, 0};
            for (int32_t j = 0; j < 2; ++j)
                for (int32_t i = 0; i < 2; ++i) {
                    const Rgb888 ca = a.At(x + i, y + j), cb = b.At(x + i, y + j);
                    ma[0] += ca.r; ma[1] += ca.g; ma[2] += ca.b;
                    mb[0] += cb.r; mb[1] += cb.g; mb[2] += cb.b;
                }
            for (int c = 0; c < 3; ++c) {
                // Both are sums over four pixels, so a quarter of their difference is the
                // difference of the means.
                const double d = (ma[c] - mb[c]) / 4;
                squares += d * d;
                ++count;
            }
        }
    const double mse = squares / double(count);
    // Equal pictures would divide by zero and get 99 instead. A difference of one level everywhere
    // gives a mean square of 1, about 48 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::string Describe(Rgb888 c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

bool Near(Rgb888 a, Rgb888 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace orrin::test

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// POSIX leaves it to the program to declare this. It hands the child this process's environment.
extern char** environ;

namespace orrin::test {

ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/orrin-photos-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` holds the folder's real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    // The pointers borrow the strings of `command`, which outlives the call. posix_spawnp takes
    // char* but does not write through them.
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // A failed ASSERT returns from Run alone. The caller goes on, with the failure recorded.
    ASSERT_EQ(failed, 0) << command[0] << " cannot run (scripts/deps.sh installs it)";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::string text;
    for (const std::string& a : command) text += a + " ";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed: " << text;
}

void WritePpm(const Picture& picture, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    for (const Rgb888& c : picture.pixels) out.put(char(c.r)).put(char(c.g)).put(char(c.b));
}

Picture ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, top = 0;
    in >> magic >> width >> height >> top;
    // Takes the single whitespace byte after 255. Skipping more would eat pixels whose values
    // happen to look like blanks.
    in.get();
    Picture p(width, height);
    if (magic != "P6" || top != 255) {
        ADD_FAILURE() << path << " is no 8-bit PPM";
        return p;
    }
    for (Rgb888& c : p.pixels) {
        c.r = uint8_t(in.get());
        c.g = uint8_t(in.get());
        c.b = uint8_t(in.get());
    }
    return p;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not a failure.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string RealPhoto(const std::string& underShare) {
    const char* configured = std::getenv("ORRIN_TEST_PHOTOS");
    // The quoted name is the environment variable, the bare one a macro set by the build, used
    // when the variable is unset or empty.
    const std::string root = configured != nullptr && *configured ? configured : ORRIN_TEST_PHOTOS;
    const std::string path = root + "/usr/share/" + underShare;
    if (!std::filesystem::exists(path)) ADD_FAILURE() << path << " is missing: scripts/deps.sh fetches the wallpapers";
    return path;
}

}  // namespace orrin::test
