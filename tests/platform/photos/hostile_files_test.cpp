// Files that break careless decoders, each through the sandboxed helper:
// refused with one short line, the helper's memory bounded, and the helper
// still there for the next photo.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/fd.h"
#include "platform/photos/photo_decoder.h"
#include "platform/photos/photo_helper_client.h"
#include "tests/platform/photos/photo_files.h"

namespace orrin {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }
void Big32(Bytes& b, uint32_t v) { Append(b, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
void Little16(Bytes& b, uint32_t v) { Append(b, {uint8_t(v), uint8_t(v >> 8)}); }
// The low half goes first, so 0x11223344 is stored as 44 33 22 11.
void Little32(Bytes& b, uint32_t v) { Little16(b, v & 0xFFFF); Little16(b, v >> 16); }
// Zeros pack at about 1000 to 1, near the most that deflate can do. The buffer starts at zlib's
// worst-case size, and compress2 sets `size` to the bytes really written, to which the buffer is
// then cut.
Bytes Deflated(size_t zeros) {
    const Bytes raw(zeros, 0);
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}
// Adds length, type, data and checksum. `type` must have four characters.
void PngChunk(Bytes& png, const char* type, const Bytes& data) {
    Big32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, which is why `start` is taken after
    // the length is written.
    Big32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// A PNG whose header claims `width` x `height` grey pixels, its data a
// stream of `zeros` deflated zeros: a few kilobytes that unpack to far more.
Bytes PngBomb(uint32_t width, uint32_t height, size_t zeros) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Big32(header, width);
    Big32(header, height);
    // Eight bits per sample and colour type 0, grey; then the compression, filter and interlace
    // methods, all 0.
    Append(header, {8, 0, 0, 0, 0});
    PngChunk(png, "IHDR", header);
    // The stream need not fill the picture: 12000 x 12000 grey would take 12000 x 12001 bytes with
    // the filter bytes, against the 1 MiB given. The test expects the claimed size to be the
    // reason for refusal, not the missing data.
    PngChunk(png, "IDAT", Deflated(zeros));
    PngChunk(png, "IEND", {});
    return png;
}

// A small PNG with a compressed text chunk that unpacks to 200 MB.
Bytes PngWithTextBomb() {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Big32(header, 16);
    Big32(header, 16);
    Append(header, {8, 0, 0, 0, 0});
    PngChunk(png, "IHDR", header);
    // The keyword, the zero that ends it, and compression method 0, deflate.
    Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const Bytes bomb = Deflated(size_t{200} << 20);
    text.insert(text.end(), bomb.begin(), bomb.end());
    PngChunk(png, "zTXt", text);
    // A complete picture: 16 rows of one filter byte and 16 grey pixels, 272 bytes. Only the text
    // chunk is out of the ordinary, so the test expects this file to be shown.
    PngChunk(png, "IDAT", Deflated(16 * 17));
    PngChunk(png, "IEND", {});
    return png;
}

// A lossless WebP whose header claims 16383 x 16383 (268 million pixels).
Bytes WebPBomb() {
    Bytes webp = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own eight bytes and counts "WEBP" (4), the chunk's header (8)
    // and its data (64).
    Little32(webp, 4 + 8 + 64);
    Append(webp, {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    Little32(webp, 64);
    const uint32_t bits = (16383 - 1) | (16383 - 1) << 14;  // width-1, height-1, no alpha, version 0
    Append(webp, {0x2F});
    Little32(webp, bits);
    // Fills the chunk to its 64 bytes: one of signature, four of size bits and these 59 zeros.
    webp.resize(webp.size() + 59, 0);
    return webp;
}

// Sound up to its end: a 10 x 10 screen, then the trailer where a first frame would stand.
Bytes GifWithoutFrames() {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    Little16(gif, 10);
    Little16(gif, 10);
    Append(gif, {0, 0, 0, 0x3B});  // no colour table, then the trailer
    return gif;
}

// The size is that of the screen, and no frame follows. The test expects "too large" here but "no
// picture" from GifWithoutFrames, so the screen's size has to be judged before a frame is looked
// for.
Bytes GifClaiming(uint32_t width, uint32_t height) {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    Little16(gif, width);
    Little16(gif, height);
    // 0x80 announces a global colour table of two entries, black and white here, and the trailer
    // ends the file.
    Append(gif, {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x3B});
    return gif;
}

// A 24-bit BMP with a 54-byte header and only 16 bytes of pixels, whatever size it claims. A
// negative height means rows stored top down, and INT32_MIN has no positive counterpart in 32
// bits, so a plain negation would overflow.
Bytes BmpClaiming(int32_t width, int32_t height) {
    Bytes bmp = {'B', 'M'};
    Little32(bmp, 54 + 16);
    Little32(bmp, 0);
    Little32(bmp, 54);
    Little32(bmp, 40);
    Little32(bmp, uint32_t(width));
    Little32(bmp, uint32_t(height));
    Little16(bmp, 1);
    Little16(bmp, 24);
    // Compression, image size, two resolutions and two colour counts, all 0.
    for (int i = 0; i < 6; ++i) Little32(bmp, 0);
    bmp.resize(bmp.size() + 16, 0x80);
    return bmp;
}

Bytes TiffClaiming(uint32_t width, uint32_t height) {
    Bytes tiff = {'I', 'I', 42, 0};
    Little32(tiff, 8);
    const uint16_t tags[][3] = {{256, 4, 0}, {257, 4, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1}, {273, 4, 2}, {277, 3, 1}, {278, 4, 1}, {279, 4, 3}};
    Little16(tiff, 9);
    for (const auto& t : tags) {
        Little16(tiff, t[0]);
        Little16(tiff, t[1]);
        Little32(tiff, 1);
        const uint32_t value = t[2] == 0 ? width : t[2] == 1 ? height : t[2] == 2 ? 200 : t[2] == 3 ? 16 : t[2];
        // An entry's value field is four bytes wide. A 16-bit value (type 3) takes the first two
        // and is padded, a 32-bit one (type 4) fills it.
        if (t[1] == 3) { Little16(tiff, value); Little16(tiff, 0); } else Little32(tiff, value);
    }
    Little32(tiff, 0);
    // The directory ends at byte 122. Filling up to 216 puts the strip, 16 bytes at offset 200,
    // inside the file.
    tiff.resize(216, 0x40);
    return tiff;
}

// Encodes the quadrants with ImageMagick. The prefix, as in "jpg:", picks the format, since the
// output name has no extension. The bytes are read before the folder goes at the end of the scope.
Bytes MadeWith(const std::string& format) {
    test::ScratchFolder folder;
    test::WritePpm(test::Quadrants(96, 64), folder.Path("in.ppm"));
    test::Run({"convert", folder.Path("in.ppm"), format + ":" + folder.Path("out")});
    return test::ReadFile(folder.Path("out"));
}

// Keeps the leading `share` of the file, so 0.6 of 1000 bytes leaves the first 600.
Bytes Cut(Bytes b, double share) {
    b.resize(size_t(double(b.size()) * share));
    return b;
}

Fd FileWith(const Bytes& bytes) {
    Fd memory(memfd_create("photo", MFD_CLOEXEC));
    EXPECT_EQ(write(memory.get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    // Opening through /proc gives a new open file, read-only and at offset 0, where `memory`
    // stands at its end after the write. The new descriptor keeps the contents alive by itself.
    return Fd(open(("/proc/self/fd/" + std::to_string(memory.get())).c_str(), O_RDONLY | O_CLOEXEC));
}

// The peak resident memory of this process's one child, the helper, in MB.
long HelperPeakMb() {
    // The kernel lists children under the thread that started them, so every thread of this
    // process is looked at. The result stays -1 if no child reports a peak.
    DIR* tasks = opendir("/proc/self/task");
    long peak = -1;
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
        for (pid_t pid; children >> pid;) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            // The line reads like "VmHWM:   20480 kB". stol skips the blanks and stops at the
            // unit, which gives 20 MB here.
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6)) / 1024;
        }
    }
    closedir(tasks);
    return peak;
}

TEST(HostileFilesTest, EachIsRefusedWithAShortLineInBoundedMemory) {
    // Made before the decoder exists. Run waits for each converter to end, so none of them is
    // still a child when HelperPeakMb looks for the helper.
    const Bytes jpeg = MadeWith("jpg"), png = MadeWith("png"), webp = MadeWith("webp"), gif = MadeWith("gif"),
                bmp = MadeWith("bmp"), tiff = MadeWith("tiff"), heic = MadeWith("heic"), avif = MadeWith("avif");
    const struct {
        const char* what;
        Bytes file;
        const char* reason;  // nullptr: shown
    } cases[] = {
        {"empty", {}, "empty"},
        {"text named .jpg", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a picture"},
        {"PNG claiming 65000 x 65000 (a bomb of 4 GB from a few kB)", PngBomb(65000, 65000, 1 << 20), "65000 x 65000"},
        {"PNG claiming 12000 x 12000", PngBomb(12000, 12000, 1 << 20), "too large"},
        {"PNG with a text chunk that unpacks to 200 MB", PngWithTextBomb(), nullptr},
        {"WebP claiming 16383 x 16383", WebPBomb(), "too large"},
        {"GIF with no frames", GifWithoutFrames(), "no picture"},
        {"GIF claiming 65535 x 65535", GifClaiming(65535, 65535), "too large"},
        // Found by fuzzing: 33 bytes, a screen of 9979 x 9751 and a frame
        // one pixel wide that breaks off; the screen was allocated first.
        {"GIF of 97 million pixels whose frame breaks off", {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0xfb, 0x26, 0x17, 0x26, 0x2c, 0xd4, 0xd3, 0x2c, 0x2c, 0x07, 0x79, 0xb0, 0x01, 0x00, 0x24, 0x79, 0xb0, 0xb6, 0xb6, 0xb9, 0xb8, 0x31, 0xf5, 0x01, 0x02, 0x66, 0x05}, "damaged GIF"},
        {"BMP claiming 65000 x 65000", BmpClaiming(65000, 65000), "too large"},
        {"BMP claiming 70000 x 1", BmpClaiming(70000, 1), "too large"},
        {"BMP claiming -2147483648 rows", BmpClaiming(10, INT32_MIN), "too large"},
        {"TIFF claiming 65000 x 65000", TiffClaiming(65000, 65000), "too large"},
        {"cut JPEG", Cut(jpeg, 0.6), "damaged JPEG"},
        {"cut PNG", Cut(png, 0.6), "damaged PNG"},
        {"cut WebP", Cut(webp, 0.6), "damaged WebP"},
        {"cut GIF", Cut(gif, 0.6), "damaged GIF"},
        {"cut BMP", Cut(bmp, 0.6), "damaged BMP"},
        {"cut TIFF", Cut(tiff, 0.6), "damaged TIFF"},
        {"cut HEIC", Cut(heic, 0.6), "damaged HEIF"},
        {"cut AVIF", Cut(avif, 0.6), "damaged HEIF"},
    };
    // One decoder takes all the files in turn, so a state spoiled by one of them would show in the
    // next.
    PhotoDecoder decoder(HelperDecoding(HelperSettings{ORRIN_PHOTO_HELPER}));
    std::vector<uint16_t> pixels(96 * 64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fd file = FileWith(c.file);
        const Expected<void> made = decoder.Prepare(file.get(), {96, 64, Framing::Fill}, pixels);
        if (c.reason == nullptr) {
            EXPECT_TRUE(made) << made.error().Message();
        } else {
            // Fatal, unlike the checks after it, because an accepted file has no error to read a
            // message from.
            ASSERT_FALSE(made);
            const std::string& message = made.error().Message();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_LE(message.size(), 100u) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        // The same helper, alive, and no larger than its work needs: a few
        // MB, many more under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(HelperPeakMb(), 400);
#else
        // The peak does not fall when memory is freed, so this bounds the files decoded so far by
        // the same helper, not just the last one.
        EXPECT_LT(HelperPeakMb(), 64);
#endif
    }
}

}  // namespace
}  // namespace orrin
