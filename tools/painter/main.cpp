// orrin-painter --out DIR [--strips-only] [--quality N]
// orrin-painter --icons DIR
//
// Paints the picture set and writes it into DIR: Image1.jpg .. Image10.jpg,
// Imagem.bmp, kaede0.bmp .. kaede2.bmp and banner.bmp. Everything is painted
// from fixed seeds, so a second run writes the same pictures; the strips are
// rasterised in integer arithmetic and come out identical to the byte.
// Without --quality one JPEG quality is chosen for all ten photographs so that
// together they come to about 1.2 MB. --icons writes the program's icon as
// DIR/hicolor/<size>x<size>/apps/orrin.png instead.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "tools/painter/banner.h"
#include "tools/painter/bmp_writer.h"
#include "tools/painter/icon.h"
#include "tools/painter/jpeg_writer.h"
#include "tools/painter/leaf_strip.h"
#include "tools/painter/photographs.h"
#include "tools/painter/tile_strip.h"

namespace orrin::painter {
namespace {

constexpr size_t kPhotographBudget = 1'200'000;  // bytes for all ten together

struct Options {
    std::filesystem::path out;
    std::filesystem::path icons;
    bool stripsOnly = false;
    std::optional<int> quality;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            options.out = argv[++i];
        } else if (arg == "--icons" && i + 1 < argc) {
            options.icons = argv[++i];
        } else if (arg == "--strips-only") {
            options.stripsOnly = true;
        } else if (arg == "--quality" && i + 1 < argc) {
            options.quality = std::atoi(argv[++i]);
            if (*options.quality < 1 || *options.quality > 100) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (options.out.empty() == options.icons.empty()) return std::nullopt;
    return options;
}

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
    std::printf("%-14s %8zu bytes\n", path.filename().c_str(), bytes.size());
}

void WriteIcons(const std::filesystem::path& dir) {
    for (const int32_t side : kIconSizes) {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const std::filesystem::path folder = dir / "hicolor" / size / "apps";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "orrin.png";
        if (!PaintIcon(side).save(QString::fromStdString(file.string()), "PNG"))
            throw std::runtime_error("cannot write " + file.string());
        std::printf("%-14s %8ju bytes\n", (size + " icon").c_str(), static_cast<uintmax_t>(std::filesystem::file_size(file)));
    }
}

void WriteStrips(const std::filesystem::path& dir) {
    Write(dir / "Imagem.bmp", EncodeBmp8(PaintTileStrip(), kPixelsPerMetre72Dpi));
    constexpr Rgb888 black{0, 0, 0};
    constexpr Rgb888 grey{204, 204, 204};
    Write(dir / "kaede0.bmp", EncodeBmp32(PaintLeafStrip(48, black, LeafEdges::Hard), kPixelsPerMetre72Dpi));
    Write(dir / "kaede1.bmp", EncodeBmp32(PaintLeafStrip(32, black, LeafEdges::Hard), kPixelsPerMetre72Dpi));
    Write(dir / "kaede2.bmp", EncodeBmp32(PaintLeafStrip(16, grey, LeafEdges::BlendedToKey), kPixelsPerMetre72Dpi));
}

size_t TotalSize(const std::vector<QImage>& photographs, int quality) {
    size_t total = 0;
    for (const QImage& image : photographs) total += EncodeJpeg(image, quality).size();
    return total;
}

// The quality whose total size lies closest to the budget; sizes grow with
// the quality, so a bisection finds the first quality at or above it.
int ChooseQuality(const std::vector<QImage>& photographs) {
    int low = 30, high = 98;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (TotalSize(photographs, mid) >= kPhotographBudget) high = mid; else low = mid + 1;
    }
    const size_t above = TotalSize(photographs, low);
    const size_t below = TotalSize(photographs, low - 1);
    return above - kPhotographBudget <= kPhotographBudget - std::min(below, kPhotographBudget) ? low : low - 1;
}

void WritePhotographs(const std::filesystem::path& dir, std::optional<int> quality) {
    std::vector<QImage> photographs;
    for (int i = 0; i < kPhotographCount; ++i) photographs.push_back(PaintPhotograph(i));
    const int q = quality ? *quality : ChooseQuality(photographs);
    std::printf("JPEG quality %d\n", q);
    size_t total = 0;
    for (int i = 0; i < kPhotographCount; ++i) {
        const std::vector<uint8_t> bytes = EncodeJpeg(photographs[static_cast<size_t>(i)], q);
        total += bytes.size();
        Write(dir / ("Image" + std::to_string(i + 1) + ".jpg"), bytes);
    }
    std::printf("photographs    %8zu bytes in all\n", total);
}

}  // namespace
}  // namespace orrin::painter

int main(int argc, char** argv) {
    using namespace orrin::painter;
    const auto options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: orrin-painter --out DIR [--strips-only] [--quality 1..100]\n"
                             "       orrin-painter --icons DIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        if (!options->icons.empty()) {
            WriteIcons(options->icons);
            return 0;
        }
        std::filesystem::create_directories(options->out);
        WriteStrips(options->out);
        if (!options->stripsOnly) {
            Write(options->out / "banner.bmp", EncodeBmp24(PaintBanner(), kPixelsPerMetre72Dpi));
            WritePhotographs(options->out, options->quality);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orrin-painter: %s\n", e.what());
        return 1;
    }
    return 0;
}
