#include "settings/folder_look.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/temp_config_home.h"

namespace orrin {
namespace {

namespace fs = std::filesystem;

TEST(FolderLook, PhotographsAreKnownByTheirNamesInAnyCase) {
    for (const char* name : {"a.jpg", "B.JPEG", "c.Png", "d.webp", "e.heic", "f.avif", "g.tiff", "h.gif", "i.bmp", "j.jpe"})
        EXPECT_TRUE(HasPhotoName(name)) << name;
    for (const char* name : {"jpg", ".jpg", "a.jpg.txt", "a.txt", "a.", "notes", "a.jp", "a.xjpg"})
        EXPECT_FALSE(HasPhotoName(name)) << name;
}

// What the dialog says of a folder, found as the saver's walk would find
// photographs: in subfolders and through links, never in hidden entries, and
// never in something that only has a photograph's name.
TEST(FolderLook, WhatAFolderHolds) {
    test::TempConfigHome temp;
    const fs::path root = temp.Path();
    const auto file = [](const fs::path& p, const std::string& text = "x") { test::WriteFile(p, text); };
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> make;  // given a fresh folder, the path to look at
        FolderFinding found;
    };
    const Case cases[] = {
        {"a photograph", [&](const fs::path& d) { file(d / "a.jpg"); return d; }, FolderFinding::HasPhotos},
        {"one deep down", [&](const fs::path& d) { file(d / "x" / "y" / "z" / "IMG_1.JPG"); return d; }, FolderFinding::HasPhotos},
        {"through a link", [&](const fs::path& d) {
             file(d / "elsewhere" / "a.png");
             fs::create_directories(d / "shown");
             fs::create_directory_symlink(d / "elsewhere", d / "shown" / "link");
             return d / "shown";
         }, FolderFinding::HasPhotos},
        {"empty", [](const fs::path& d) { return d; }, FolderFinding::NoPhotos},
        {"only other files", [&](const fs::path& d) { file(d / "notes.txt"); file(d / "sub" / "a.mp4"); return d; },
         FolderFinding::NoPhotos},
        {"only hidden ones", [&](const fs::path& d) { file(d / ".a.jpg"); file(d / ".thumbs" / "b.jpg"); return d; },
         FolderFinding::NoPhotos},
        {"a FIFO with a photograph's name", [](const fs::path& d) {
             EXPECT_EQ(mkfifo((d / "pipe.jpg").c_str(), 0600), 0);
             return d;
         }, FolderFinding::NoPhotos},
        {"a folder named like a photograph", [](const fs::path& d) { fs::create_directories(d / "album.jpg"); return d; },
         FolderFinding::NoPhotos},
        {"a link loop, and a photograph past it", [&](const fs::path& d) {
             fs::create_directory_symlink(d, d / "a-loop");
             file(d / "z" / "last.jpg");
             return d;
         }, FolderFinding::HasPhotos},
        {"missing", [](const fs::path& d) { return d / "gone"; }, FolderFinding::Missing},
        {"a file", [&](const fs::path& d) { file(d / "a.jpg"); return d / "a.jpg"; }, FolderFinding::NotAFolder},
        {"more entries than are looked at", [&](const fs::path& d) {
             for (int i = 0; i < 30; ++i) file(d / ("n" + std::to_string(i) + ".txt"));
             file(d / "zz" / "a.jpg");
             return d;
         }, FolderFinding::PartLooked},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path folder = root / std::to_string(n++);
        fs::create_directories(folder);
        const fs::path looked = c.make(folder);
        const size_t limit = std::string_view(c.what).starts_with("more") ? 20 : kFolderLookLimit;
        EXPECT_EQ(LookForPhotos(looked, limit), c.found) << c.what;
    }
}

TEST(FolderLook, ALookNobodyWaitsForStops) {
    test::TempConfigHome temp;
    for (int i = 0; i < 10; ++i) test::WriteFile(temp.Path() / ("n" + std::to_string(i) + ".txt"), "x");
    test::WriteFile(temp.Path() / "z" / "a.jpg", "x");
    int asked = 0;
    EXPECT_EQ(LookForPhotos(temp.Path(), kFolderLookLimit, [&] { return ++asked > 3; }), FolderFinding::PartLooked);
    EXPECT_EQ(asked, 4);
}

}  // namespace
}  // namespace orrin
