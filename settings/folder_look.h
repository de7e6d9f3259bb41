#pragma once
// Whether a folder holds anything the saver could show, for the settings
// dialog to say while the user chooses. The look is bounded (a folder of a
// million files is not read through) and blocking: a folder on a server that
// went away may hold it forever, so the dialog runs it on a thread of its own
// and never waits for it (see FolderLookout).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace orrin {

enum class FolderFinding {
    HasPhotos,      // at least one file with a photograph's name
    NoPhotos,       // looked through, hidden entries left out as the saver leaves them out
    PartLooked,     // no photograph among what could be looked at: the first entries, or up to an error
    Missing,        // nothing at that path
    NotAFolder,     // a file, or a link to one
    Unreadable,     // the folder cannot be opened
};

// A name that the saver would try to decode: by its extension, in any case.
bool HasPhotoName(std::string_view fileName);

// Walks `folder` and its subfolders (following links, each folder once)
// until the first photograph, the end, or `entryLimit` entries.
// `stop`, asked at every entry, ends a look nobody waits for any more (its
// finding is then PartLooked).
FolderFinding LookForPhotos(const std::filesystem::path& folder, size_t entryLimit,
                            const std::function<bool()>& stop = {});

inline constexpr size_t kFolderLookLimit = 100000;

}  // namespace orrin
