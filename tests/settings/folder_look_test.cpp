/*
 * Builds real folder trees in a temporary home and checks what LookForPhotos answers and what
 * becomes of the stop flag it is given. The flag works both ways: a look that finds a photograph
 * sets it, and a look that is handed a set flag gives up. The first test takes its trees from a
 * table of small builder functions, the second starts with the flag already set.
 */
#include "settings/folder_look.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/temp_config_home.h"

namespace orrin {
namespace {

namespace fs = std::filesystem;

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
        {"a photograph", [&](const fs::path& d) { file(d / "a.JPEG"); return d; }, FolderFinding::HasPhotos},
        {"one deep down", [&](const fs::path& d) { file(d / "x" / "y" / "z" / "IMG_1.JPG"); return d; }, FolderFinding::HasPhotos},
        {"through a link", [&](const fs::path& d) {
             // The photograph lies outside the folder that is looked at, so only a walk that
             // follows directory links can answer HasPhotos.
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
             // The name would pass, but the entry is no regular file, and opening a FIFO for
             // reading waits for a writer.
             EXPECT_EQ(mkfifo((d / "pipe.jpg").c_str(), 0600), 0);
             return d;
         }, FolderFinding::NoPhotos},
        {"a folder named like a photograph", [](const fs::path& d) { fs::create_directories(d / "album.jpg"); return d; },
         FolderFinding::NoPhotos},
        {"a link loop, and a photograph past it", [&](const fs::path& d) {
             // a-loop points back at the folder that holds it; the walk has to leave that circle
             // and still reach z/last.jpg.
             fs::create_directory_symlink(d, d / "a-loop");
             file(d / "z" / "last.jpg");
             return d;
         }, FolderFinding::HasPhotos},
        {"missing", [](const fs::path& d) { return d / "gone"; }, FolderFinding::Missing},
        {"a file", [&](const fs::path& d) { file(d / "a.jpg"); return d / "a.jpg"; }, FolderFinding::NotAFolder},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path folder = root / std::to_string(n++);
        fs::create_directories(folder);
        const fs::path looked = c.make(folder);
        // A new flag for every case: HasPhotos leaves it true, and a look that starts with true
        // reports NoPhotos.
        std::atomic<bool> stop{false};
        EXPECT_EQ(LookForPhotos(looked, stop), c.found) << c.what;
        EXPECT_EQ(stop.load(), c.found == FolderFinding::HasPhotos) << c.what << ": the first photograph ends the walk";
    }
}

TEST(FolderLook, ALookNobodyWaitsForStops) {
    test::TempConfigHome temp;
    test::WriteFile(temp.Path() / "z" / "a.jpg", "x");
    // z/a.jpg would give HasPhotos if the walk ran, so NoPhotos from a stopped look says nothing
    // of the folder.
    std::atomic<bool> stop{true};
    EXPECT_EQ(LookForPhotos(temp.Path(), stop), FolderFinding::NoPhotos);
}

}  // namespace
}  // namespace orrin
