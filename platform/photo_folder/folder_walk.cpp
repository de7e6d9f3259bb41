/*
 * Walks a directory tree through open descriptors, not full paths. A folder is read completely and
 * sorted, then its entries are taken in turn, a subfolder being walked to its end before the next
 * entry is looked at. Folder and Below call each other, passing on the descriptor, the list's
 * folder number and the depth. The set of entered folders and the full flag are shared by every
 * level, so a list that fills deep down ends the whole walk.
 */
#include "platform/photo_folder/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/fd.h"
#include "platform/photo_folder/photo_file.h"
#include "platform/photo_folder/photo_names.h"

namespace orrin {
namespace {

// O_DIRECTORY makes the open fail on anything but a directory, even if the entry was replaced
// after its type was read. Without O_NOFOLLOW, links to folders are followed.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

struct Entry {
    std::string name;
    unsigned char type;  // d_type: DT_UNKNOWN where the file system does not tell
};

class Walk {
public:
    Walk(PhotoList& list, ProblemLines& problems, const std::atomic<bool>& stop, const std::function<void()>& found)
        : list_(list), problems_(problems), stop_(stop), found_(found) {}

    Expected<void> Run() {
        Fd root(::open(list_.Root().c_str(), kFolderFlags));
        if (!root) return Fail(SystemReason(errno));
        // The root is recorded too, so a link further down that leads back to it is refused.
        if (!Enter(root.get())) return {};
        Folder(root.get(), PhotoList::kRoot, 0);
        return {};
    }

private:
    // False for a folder entered before: a second link to it, or a loop.
    bool Enter(int folder) {
        // The device number belongs to the key because inode numbers are unique only within one
        // file system.
        struct stat st {};
        if (::fstat(folder, &st) != 0) return false;
        return entered_.emplace(st.st_dev, st.st_ino).second;
    }

    // Relaxed order is enough: the flag only asks the walk to end, and no other data is read on
    // the strength of it.
    bool Stopped() const { return full_ || stop_.load(std::memory_order_relaxed); }

    void Folder(int folder, PhotoList::FolderId id, int depth) {
        std::vector<Entry> entries;
        if (!Read(folder, id, entries)) return;
        // The list numbers photos in the order they are added, so the sort has to come before the
        // first AddPhoto.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return NaturalLess(a.name, b.name); });
        for (Entry& entry : entries) {
            if (Stopped()) return;
            unsigned char type = entry.type;
            // For a link, d_type describes the link itself; fstatat with no flags follows it and
            // gives the type of its target.
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(folder, entry.name.c_str(), &st, 0) != 0) {
                    // A link that leads nowhere, or round in a loop.
                    if (IsPhotoName(entry.name)) Problem(id, entry.name, SystemReason(errno));
                    continue;
                }
                // FIFOs, sockets and devices all become DT_UNKNOWN here, which the test for DT_REG
                // below turns away.
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                Below(folder, id, entry.name, depth + 1);
            } else if (IsPhotoName(entry.name)) {
                if (type != DT_REG) {
                    Problem(id, entry.name, "not a regular file");
                } else if (!list_.AddPhoto(id, entry.name)) {
                    Full();
                } else if (!toldFound_) {
                    // Told after AddPhoto has succeeded, so whoever is called finds a count of at
                    // least one.
                    toldFound_ = true;
                    if (found_) found_();
                }
            }
        }
    }

    bool Read(int folder, PhotoList::FolderId id, std::vector<Entry>& entries) {
        // The stream takes a descriptor of its own, so that `folder` stays
        // open for the folders below.
        Fd own(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        // A duplicated descriptor shares its read position with the original, hence the rewind
        // before the first read.
        DIR* stream = own ? ::fdopendir(own.get()) : nullptr;
        if (!stream) {
            problems_.Report(list_.Folder(id), SystemReason(errno));
            return false;
        }
        (void)own.release();  // the stream's now
        ::rewinddir(stream);
        while (const dirent* entry = ::readdir(stream)) {
            if (IsHiddenName(entry->d_name)) continue;  // ".", ".." and hidden ones
            // The name is copied because the next readdir may overwrite the dirent.
            entries.push_back(Entry{entry->d_name, entry->d_type});
        }
        ::closedir(stream);
        return true;
    }

    void Below(int folder, PhotoList::FolderId parent, const std::string& name, int depth) {
        // The root is depth 0, so folders at depth 48 are still entered and those at 49 are not.
        // Only the first such folder in a walk is reported.
        if (depth > kMaxFolderDepth) {
            if (!toldDeep_) Problem(parent, name, "folders this deep are not entered");
            toldDeep_ = true;
            return;
        }
        // Opening by one name relative to the parent keeps the length of the whole path out of
        // play.
        Fd below(::openat(folder, name.c_str(), kFolderFlags));
        if (!below) {
            Problem(parent, name, SystemReason(errno));
            return;
        }
        // Comes before AddFolder, so that a second link to a folder leaves no entry in the list.
        if (!Enter(below.get())) return;
        PhotoList::FolderId id = 0;
        if (!list_.AddFolder(parent, name, id)) {
            Full();
            return;
        }
        Folder(below.get(), id, depth);
    }

    void Problem(PhotoList::FolderId folder, const std::string& name, std::string_view why) {
        std::string path = list_.Folder(folder);
        // A root of "/" already ends in a slash and gives "/a.jpg"; "/pics" needs one and gives
        // "/pics/a.jpg".
        if (path.empty() || path.back() != '/') path += '/';
        problems_.Report(path + name, why);
    }

    // Reached when a photo or a folder is refused. The line gives the list's real count, since the
    // block of names can fill up before the limit on photos is met.
    void Full() {
        full_ = true;
        problems_.Report(list_.Root(),
                         "only the first " + std::to_string(list_.Count()) + " photographs found are shown");
    }

    PhotoList& list_;
    ProblemLines& problems_;
    const std::atomic<bool>& stop_;
    const std::function<void()>& found_;
    std::set<std::pair<dev_t, ino_t>> entered_;
    bool toldFound_ = false;
    bool toldDeep_ = false;
    bool full_ = false;
};

}  // namespace

Expected<void> WalkFolder(PhotoList& list, ProblemLines& problems, const std::atomic<bool>& stop,
                          const std::function<void()>& found) {
    return Walk(list, problems, stop, found).Run();
}

}  // namespace orrin
