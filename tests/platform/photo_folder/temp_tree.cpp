/*
 * Gives each test a fresh folder under the system's temporary directory, fills it on request and
 * removes it with the object. Paths are taken relative to that root, and missing parent folders
 * are made on the way.
 */
#include "tests/platform/photo_folder/temp_tree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace orrin::test {

TempTree::TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orrin-photos-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so the string must be writable and is the
    // root only afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

TempTree::~TempTree() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempTree::Folder(const std::string& relative) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path);
    return path;
}

std::filesystem::path TempTree::File(const std::string& relative, const std::string& content) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::filesystem::path TempTree::Link(const std::string& relative, const std::filesystem::path& target) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_symlink(target, path);
    return path;
}

std::filesystem::path TempTree::Fifo(const std::string& relative) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    return path;
}

}  // namespace orrin::test
