// What the screen shows against a reference, for the benchmarks:
//   photo_quality psnr OURS.ppm REFERENCE.ppm
//     peak signal to noise ratio on 2 x 2 averages (so that dithering, which
//     moves colour between neighbours, does not count)
//   photo_quality sky OURS.ppm ORIGINAL.ppm
//     after a 9 x 9 blur (an eye at a distance), the largest difference of
//     any channel from the 24-bit original, for ours and for the original
//     truncated to 5-6-5 as the display's drawing calls do
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/pixels.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<double> v;  // 3 per pixel
    double& At(int x, int y, int c) { return v[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]; }
};

Image Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int top = 0;
    Image image;
    in >> magic >> image.width >> image.height >> top;
    in.get();
    image.v.resize(size_t(image.width) * size_t(image.height) * 3);
    for (double& x : image.v) x = in.get();
    if (magic != "P6" || top != 255 || !in) std::fprintf(stderr, "photo_quality: %s is no 8-bit PPM\n", path);
    return image;
}

// Box blur of side 2r+1, edges left out.
Image Blur(Image in, int r) {
    Image out = in;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = r; y < in.height - r; ++y)
            for (int x = r; x < in.width - r; ++x)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (int k = -r; k <= r; ++k) sum += pass == 0 ? in.At(x + k, y, c) : in.At(x, y + k, c);
                    out.At(x, y, c) = sum / (2 * r + 1);
                }
        in = out;
    }
    return out;
}

double WorstAfterBlur(const Image& a, const Image& b) {
    const Image ba = Blur(a, 4), bb = Blur(b, 4);
    double worst = 0;
    for (size_t i = 0; i < ba.v.size(); ++i) {
        const size_t pixel = i / 3;
        const int x = int(pixel % size_t(a.width)), y = int(pixel / size_t(a.width));
        if (x < 4 || y < 4 || x >= a.width - 4 || y >= a.height - 4) continue;
        worst = std::max(worst, std::abs(ba.v[i] - bb.v[i]));
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: photo_quality psnr|sky OURS.ppm REFERENCE.ppm\n");
        return 2;
    }
    Image ours = Read(argv[2]), reference = Read(argv[3]);
    if (ours.width != reference.width || ours.height != reference.height) {
        std::fprintf(stderr, "photo_quality: the sizes differ\n");
        return 1;
    }
    if (std::string(argv[1]) == "psnr") {
        double squares = 0;
        long n = 0;
        for (int y = 0; y + 1 < ours.height; y += 2)
            for (int x = 0; x + 1 < ours.width; x += 2)
                for (int c = 0; c < 3; ++c) {
                    const double a = ours.At(x, y, c) + ours.At(x + 1, y, c) + ours.At(x, y + 1, c) + ours.At(x + 1, y + 1, c);
                    const double b = reference.At(x, y, c) + reference.At(x + 1, y, c) + reference.At(x, y + 1, c) +
                                     reference.At(x + 1, y + 1, c);
                    squares += (a - b) * (a - b) / 16;
                    ++n;
                }
        std::printf("PSNR on 2x2 averages: %.2f dB\n", 10 * std::log10(255.0 * 255.0 / (squares / double(n))));
        return 0;
    }
    Image truncated = reference;
    for (size_t i = 0; i < truncated.v.size(); i += 3) {
        const orrin::Rgb888 shown = orrin::FromRgb565(orrin::ToRgb565(uint8_t(truncated.v[i]), uint8_t(truncated.v[i + 1]), uint8_t(truncated.v[i + 2])));
        truncated.v[i] = shown.r;
        truncated.v[i + 1] = shown.g;
        truncated.v[i + 2] = shown.b;
    }
    std::printf("after a 9x9 blur, worst channel off the 24-bit original: dithered %.2f levels, truncated %.2f levels\n",
                WorstAfterBlur(ours, reference), WorstAfterBlur(truncated, reference));
    return 0;
}
