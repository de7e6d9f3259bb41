// The stages of preparing a 24-megapixel camera JPEG for a 4K and a 1080p
// screen, in this process: decoding alone (at the scale the target needs),
// and the whole preparation (decode, orientation, resampling, dithering).
// The file: PHOTO_BENCH_FILE, or a 6000x4000 picture made here.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

#include "platform/photos/dither.h"
#include "platform/photos/photo_decoders.h"
#include "platform/photos/photo_layout.h"
#include "platform/photos/resampler.h"
#include "platform/photos/prepare_photo.h"

namespace {

std::vector<uint8_t> MadePhoto() {
    const int width = 6000, height = 4000;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // The casts keep the low 8 bits, so red and green wrap around and give the encoder
            // detail, while blue is a smooth ramp: at x = 5999 it is 5999 / 24 = 249, still within
            // a byte.
            p[0] = uint8_t((x * 7 + y * 3) ^ (x >> 3));
            p[1] = uint8_t(y / 16 + ((x * y) >> 12));
            p[2] = uint8_t(x / 24);
        }
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler goes in before jpeg_create_compress, which may already report through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and grows it as needed;
    // this function then owns that memory.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[size_t(info.next_scanline) * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress. The copy lets the malloc'd block
    // be freed below, which jpeg_destroy_compress does not do.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// The first call reads or makes the JPEG; later calls return the same bytes, so all the benchmarks
// share one input.
const std::vector<uint8_t>& Photo() {
    static const std::vector<uint8_t> photo = [] {
        if (const char* path = std::getenv("PHOTO_BENCH_FILE")) {
            std::ifstream in(path, std::ios::binary);
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
        return MadePhoto();
    }();
    return photo;
}

void Decode(benchmark::State& state) {
    const orrin::PhotoTarget target{int32_t(state.range(0)), int32_t(state.range(1)), orrin::Framing::Fill};
    for (auto _ : state) {
        auto photo = orrin::DecodeJpegPhoto(Photo(), target);
        if (!photo) state.SkipWithError(photo.error().Message().c_str());
        benchmark::DoNotOptimize(photo->pixels.Data());
    }
}

struct NoSink final : orrin::RowSink {
    void Put(int32_t, int32_t, const uint16_t* rgb, int32_t) override { benchmark::DoNotOptimize(rgb); }
};

// Resampling alone, and with the dithering, from the photo decoded once.
void Resample(benchmark::State& state) {
    const orrin::PhotoTarget target{int32_t(state.range(0)), int32_t(state.range(1)), orrin::Framing::Fill};
    // Decoded before the loop, so only resampling is timed.
    const auto photo = orrin::DecodeJpegPhoto(Photo(), target);
    const orrin::PhotoLayout layout = orrin::LayOutPhoto(photo->width, photo->height, target);
    std::vector<uint16_t> pixels(size_t(target.width) * size_t(target.height));
    orrin::DitherWriter dither(pixels, target.width);
    NoSink none;
    // A third argument of 0 discards the rows, 1 dithers them into pixels. The cast gives both
    // branches the common type RowSink, which the conditional operator needs.
    for (auto _ : state) orrin::ResamplePhoto(*photo, layout, state.range(2) ? static_cast<orrin::RowSink&>(dither) : none);
}

void Prepare(benchmark::State& state) {
    const orrin::PhotoTarget target{int32_t(state.range(0)), int32_t(state.range(1)), orrin::Framing::Fill};
    // Allocated once and overwritten by each pass, which keeps the allocation out of the timing.
    std::vector<uint16_t> pixels(size_t(target.width) * size_t(target.height));
    for (auto _ : state) {
        if (auto made = orrin::PreparePhoto(Photo(), target, pixels); !made) state.SkipWithError(made.error().Message().c_str());
        benchmark::DoNotOptimize(pixels.data());
    }
}

}  // namespace

// Args are width, then height. Process CPU time also counts work done on other threads.
BENCHMARK(Decode)->Args({3840, 2160})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Resample)->Args({3840, 2160, 0})->Args({3840, 2160, 1})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Prepare)->Args({3840, 2160})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
