#include "settings/folder_look.h"

#include <sys/stat.h>

#include <array>
#include <set>
#include <utility>
#include <vector>
#include <system_error>

namespace orrin {
namespace {

bool EqualsLowered(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

bool HasPhotoName(std::string_view fileName) {
    static constexpr std::array<std::string_view, 12> kExtensions{
        "jpg", "jpeg", "jpe", "png", "webp", "bmp", "tif", "tiff", "gif", "heic", "heif", "avif"};
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = fileName.substr(dot + 1);
    for (const auto e : kExtensions)
        if (EqualsLowered(extension, e)) return true;
    return false;
}

FolderFinding LookForPhotos(const std::filesystem::path& folder, size_t entryLimit,
                            const std::function<bool()>& stop) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) return FolderFinding::Missing;
    if (error) return FolderFinding::Unreadable;
    if (status.type() != fs::file_type::directory) return FolderFinding::NotAFolder;
    std::vector<fs::path> pending{folder};
    // Each folder once, by what it is rather than by its path: a link back
    // up the tree ends there instead of going round.
    std::set<std::pair<dev_t, ino_t>> visited;
    bool wholly = true;  // every folder could be read
    size_t seen = 0;
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        struct stat identity {};
        if (::stat(dir.c_str(), &identity) != 0 || !visited.insert({identity.st_dev, identity.st_ino}).second) continue;
        fs::directory_iterator it(dir, error);
        if (error) {
            if (dir == folder) return FolderFinding::Unreadable;
            wholly = false;
            continue;
        }
        for (; it != fs::directory_iterator(); it.increment(error)) {
            if (++seen > entryLimit || (stop && stop())) return FolderFinding::PartLooked;
            const std::string name = it->path().filename().string();
            if (name.front() == '.') continue;
            // Followed through links. A FIFO or a device with a photograph's
            // name is no photograph; a stat of one does not block, an open would.
            std::error_code kind;
            const fs::file_type type = it->status(kind).type();
            if (type == fs::file_type::directory) pending.push_back(it->path());
            else if (type == fs::file_type::regular && HasPhotoName(name)) return FolderFinding::HasPhotos;
        }
        if (error) wholly = false;
    }
    return wholly ? FolderFinding::NoPhotos : FolderFinding::PartLooked;
}

}  // namespace orrin
