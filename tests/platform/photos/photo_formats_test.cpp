// Every format from made files (each variant its decoder has to handle) and
// from real photographs, against a reference rendering: the made picture
// itself, or ImageMagick's resize of the photograph. And orientation as
// exiftool writes it into each container that carries EXIF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/photos/photo_format.h"
#include "platform/photos/prepare_photo.h"
#include "tests/platform/photos/photo_files.h"

namespace orrin {
namespace {

using test::Picture;

// Smooth colour with sharp shapes: a resampler, a colour conversion or a
// channel order that is wrong shows in the ratio of signal to noise.
Picture Scene(int32_t width, int32_t height) {
    return test::Painted(width, height, [&](int32_t x, int32_t y) {
        const bool disc = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < height * height / 9;
        if (disc) return Rgb888{230, 200, 40};
        if (x > 3 * width / 4 && y < height / 3) return Rgb888{20, 30, 160};
        return Rgb888{uint8_t(40 + 160 * x / width), uint8_t(150 - 100 * y / height), uint8_t(60 + 120 * y / height)};
    });
}

Picture Prepared(const std::vector<uint8_t>& file, PhotoTarget target) {
    std::vector<uint16_t> pixels(size_t(target.width) * size_t(target.height));
    const Expected<void> made = PreparePhoto(file, target, pixels);
    EXPECT_TRUE(made) << made.error().Message();
    return test::Shown(pixels, target.width, target.height);
}

TEST(PhotoFormatsTest, MadeFilesOfEveryFormatAndVariant) {
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string output;
        PhotoFormat format;
        double psnr;  // at least, in dB: a few below what was measured, where a wrong turn or colour gives under 25
    } cases[] = {
        {"JPEG progressive", {"-quality", "95", "-interlace", "JPEG"}, "jpg:", PhotoFormat::Jpeg, 42},
        {"PNG RGB", {}, "png24:", PhotoFormat::Png, 46},
        {"PNG 16 bits RGBA interlaced", {"-alpha", "on", "-depth", "16", "-interlace", "PNG"}, "png64:", PhotoFormat::Png, 46},
        {"PNG palette", {"-colors", "200"}, "png8:", PhotoFormat::Png, 40},
        {"PNG grey", {"-colorspace", "Gray"}, "png:", PhotoFormat::Png, 0},
        {"WebP lossless", {"-define", "webp:lossless=true"}, "webp:", PhotoFormat::WebP, 46},
        {"WebP lossy", {"-quality", "95"}, "webp:", PhotoFormat::WebP, 34},
        {"GIF", {}, "gif:", PhotoFormat::Gif, 40},
        {"BMP 24 bits", {}, "bmp3:", PhotoFormat::Bmp, 46},
        {"BMP 8 bits RLE", {"-colors", "200", "-compress", "RLE"}, "bmp3:", PhotoFormat::Bmp, 40},
        {"BMP 4 bits", {"-colors", "16"}, "bmp3:", PhotoFormat::Bmp, 30},
        {"BMP 32 bits with alpha", {"-alpha", "on"}, "bmp:", PhotoFormat::Bmp, 46},
        {"BMP OS/2", {"-type", "TrueColor"}, "bmp2:", PhotoFormat::Bmp, 46},
        {"TIFF LZW", {"-compress", "lzw"}, "tiff:", PhotoFormat::Tiff, 46},
        {"TIFF JPEG", {"-compress", "jpeg", "-quality", "95"}, "tiff:", PhotoFormat::Tiff, 44},
        {"HEIC", {"-quality", "95"}, "heic:", PhotoFormat::Heif, 29},
        {"AVIF", {"-quality", "95"}, "avif:", PhotoFormat::Heif, 29},
    };
    test::ScratchFolder folder;
    const Picture scene = Scene(192, 128);
    test::WritePpm(scene, folder.Path("scene.ppm"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> command = {"convert", folder.Path("scene.ppm")};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.push_back(c.output + folder.Path("made"));
        test::Run(command);
        const std::vector<uint8_t> file = test::ReadFile(folder.Path("made"));
        EXPECT_EQ(SniffPhotoFormat(file), c.format);
        const Picture shown = Prepared(file, {192, 128, Framing::Fill});
        if (c.psnr == 0) {  // grey: only its lightness to compare
            const Rgb888 middle = test::MeanOf(shown, 150, 100, 8, 8);
            EXPECT_TRUE(middle.r == middle.g && middle.g == middle.b) << test::Describe(middle);
            continue;
        }
        EXPECT_GE(test::Psnr2x2(shown, scene), c.psnr);
    }
}

// A real photograph, turned by `exif` as stored, in `format`: decoded
// upright and compared with ImageMagick's rendering at the same size.
struct RealCase {
    const char* what;
    std::string photo;
    std::string output;  // ImageMagick's format prefix
    int exif;  // 0: no tag written
    double psnr;
};

TEST(PhotoFormatsTest, RealPhotographsMatchAReferenceRendering) {
    const std::string autumn = "wallpapers/Autumn/contents/images/2560x1600.jpg";  // progressive
    const std::string water = "wallpapers/BytheWater/contents/images/2560x1600.jpg";  // baseline
    const RealCase cases[] = {
        {"progressive JPEG as shipped", autumn, "", 0, 40},
        {"baseline JPEG as shipped", water, "", 0, 40},
        {"grey JPEG as shipped", "wallpapers/Grey/contents/images/2560x1600.jpg", "", 0, 38},
        {"PNG as shipped", "wallpapers/FlyingKonqui/contents/images/2560x1600.png", "", 0, 46},
        {"WebP as shipped", "backgrounds/gnome/wood-l.webp", "", 0, 38},
        {"JPEG turned, EXIF 6", water, "jpg:", 6, 31},
        {"JPEG mirrored, EXIF 5", water, "jpg:", 5, 31},
        {"PNG turned, eXIf 8", autumn, "png:", 8, 41},
        {"WebP upside down, EXIF 3", autumn, "webp:", 3, 34},
        {"TIFF turned, Orientation 7", water, "tiff:", 7, 41},
        {"BMP", water, "bmp:", 0, 41},
        {"GIF", autumn, "gif:", 0, 37},
        {"HEIC", autumn, "heic:", 0, 34},
        {"AVIF", water, "avif:", 0, 30},
    };
    test::ScratchFolder folder;
    const PhotoTarget target{320, 200, Framing::Fill};
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = test::RealPhoto(c.photo);
        const std::string reference = folder.Path("reference.ppm");
        // The reference: the photograph covering the target, centre cropped.
        test::Run({"convert", original, "-resize", "320x200^", "-gravity", "center", "-extent", "320x200", reference});
        std::string file = original;
        if (!c.output.empty()) {
            // Made smaller first, so that the slow encoders take a moment; the
            // pixels stored turned the other way, so that the tag turns them back.
            static const char* kUndo[] = {"", "", "-flop", "-rotate 180", "-flip", "-transpose", "-rotate -90", "-transverse", "-rotate 90"};
            std::vector<std::string> command = {"convert", original, "-resize", "480x300"};
            if (c.exif > 0) {
                const std::string undo = kUndo[c.exif];
                const size_t space = undo.find(' ');
                command.push_back(undo.substr(0, space));
                if (space != std::string::npos) command.push_back(undo.substr(space + 1));
            }
            file = folder.Path("made");
            command.push_back("+repage");
            command.push_back(c.output + file);
            test::Run(command);
            if (c.exif > 0) test::Run({"exiftool", "-q", "-overwrite_original", "-Orientation#=" + std::to_string(c.exif), file});
        }
        const Picture shown = Prepared(test::ReadFile(file), target);
        EXPECT_GE(test::Psnr2x2(shown, test::ReadPpm(reference)), c.psnr);
    }
}

}  // namespace
}  // namespace orrin
