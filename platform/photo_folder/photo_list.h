#pragma once
// The photographs a walk has found, in the order it found them, kept small:
// each folder's name is held once, each photo as its folder's number and its
// own name in one shared block of text (about 30 bytes a photo, where a path
// of its own would take 100 or more). One thread adds while others read.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orrin {

class PhotoList {
public:
    using FolderId = uint32_t;
    static constexpr FolderId kRoot = 0;

    // Past these the walk stops adding: a folder of millions of files costs
    // at most a few tens of megabytes.
    static constexpr size_t kMaxPhotos = 500'000;
    static constexpr size_t kMaxNameBytes = 24u << 20;

    explicit PhotoList(std::string root);

    // A folder inside `parent`; false when the list is full.
    [[nodiscard]] bool AddFolder(FolderId parent, std::string_view name, FolderId& added);
    // A photo in `folder`; false when the list is full.
    [[nodiscard]] bool AddPhoto(FolderId folder, std::string_view name);

    size_t Count() const;
    // The photo's path: the root as given, then its folders and its name.
    std::string Path(size_t photo) const;
    std::string Folder(FolderId folder) const;
    const std::string& Root() const { return root_; }

private:
    struct Name {
        uint32_t offset;
        uint16_t length;
    };
    struct FolderEntry {
        FolderId parent;
        Name name;
    };
    struct PhotoEntry {
        FolderId folder;
        Name name;
    };
    [[nodiscard]] bool Keep(std::string_view name, Name& kept);
    void AppendFolder(std::string& path, FolderId folder) const;

    const std::string root_;
    mutable std::mutex mutex_;
    std::string names_;
    std::vector<FolderEntry> folders_;
    std::vector<PhotoEntry> photos_;
};

}  // namespace orrin
