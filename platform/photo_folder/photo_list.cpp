/*
 * Names are kept as offset and length in one growing string, and a path is rebuilt on demand by
 * following parent numbers up to the root. Offsets stay right when the string moves to a larger
 * buffer, as pointers would not.
 */
#include "platform/photo_folder/photo_list.h"

#include <limits>

namespace orrin {

PhotoList::PhotoList(std::string root) : root_(std::move(root)) {
    // Takes number 0, so that a folder's number is its index. Its name stays empty because paths
    // use root_ instead.
    folders_.push_back(FolderEntry{kRoot, Name{0, 0}});
}

bool PhotoList::Keep(std::string_view name, Name& kept) {
    // Called with the mutex held. The limit of 24 << 20 bytes keeps each offset well within 32
    // bits, and a refused name leaves the block unchanged.
    if (name.size() > std::numeric_limits<uint16_t>::max() || names_.size() + name.size() > kMaxNameBytes) return false;
    kept = Name{static_cast<uint32_t>(names_.size()), static_cast<uint16_t>(name.size())};
    names_.append(name);
    return true;
}

bool PhotoList::AddFolder(FolderId parent, std::string_view name, FolderId& added) {
    std::lock_guard lock(mutex_);
    Name kept{};
    if (folders_.size() >= std::numeric_limits<FolderId>::max() || !Keep(name, kept)) return false;
    added = static_cast<FolderId>(folders_.size());
    folders_.push_back(FolderEntry{parent, kept});
    return true;
}

bool PhotoList::AddPhoto(FolderId folder, std::string_view name) {
    std::lock_guard lock(mutex_);
    Name kept{};
    // The count is tested first, so a full list does not take in a name that no entry would use.
    if (photos_.size() >= kMaxPhotos || !Keep(name, kept)) return false;
    photos_.push_back(PhotoEntry{folder, kept});
    return true;
}

size_t PhotoList::Count() const {
    std::lock_guard lock(mutex_);
    return photos_.size();
}

// The root first, then each folder below it, outermost first.
void PhotoList::AppendFolder(std::string& path, FolderId folder) const {
    if (folder == kRoot) {
        path += root_;
        return;
    }
    const FolderEntry& entry = folders_[folder];
    AppendFolder(path, entry.parent);
    if (path.empty() || path.back() != '/') path += '/';
    path.append(names_, entry.name.offset, entry.name.length);
}

std::string PhotoList::Folder(FolderId folder) const {
    std::lock_guard lock(mutex_);
    std::string path;
    AppendFolder(path, folder);
    return path;
}

std::string PhotoList::Path(size_t photo) const {
    std::lock_guard lock(mutex_);
    // A number not yet found throws std::out_of_range. Entries are only added, so any number below
    // an earlier Count stays valid.
    const PhotoEntry& entry = photos_.at(photo);
    std::string path;
    AppendFolder(path, entry.folder);
    if (path.empty() || path.back() != '/') path += '/';
    path.append(names_, entry.name.offset, entry.name.length);
    return path;
}

}  // namespace orrin
