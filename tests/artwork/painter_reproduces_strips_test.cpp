// The strips are painted in integer arithmetic from fixed inputs, so the
// painter must write the committed files again to the byte; a change to the
// painter that alters them has to come with newly committed strips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "artwork/picture_set.h"

namespace orrin {
namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(Painter, ReproducesTheCommittedStrips) {
    const auto dir = std::filesystem::temp_directory_path() / ("orrin-painter-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string command =
        std::string("\"") + ORRIN_PAINTER_PATH + "\" --strips-only --out \"" + dir.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"Imagem", "kaede0", "kaede1", "kaede2"}) {
        const auto committed = SaverComponentBytes(name);
        const auto painted = ReadBytes(dir / (std::string(name) + ".bmp"));
        EXPECT_TRUE(std::equal(committed.begin(), committed.end(), painted.begin(), painted.end())) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Image1.jpg")) << "--strips-only paints the strips alone";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orrin
