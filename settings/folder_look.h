#pragma once
// Whether a folder holds anything the saver could show, for the settings
// dialog to say while the user chooses: the saver's own walk, stopped at the
// first photograph. It blocks wherever the file system blocks (a folder on a
// server that went away may hold it for good), so the dialog runs it on a
// thread of its own and never waits for it (see FolderLookout).

#include <atomic>
#include <filesystem>

namespace orrin {

enum class FolderFinding {
    HasPhotos,   // at least one file the saver takes for a photograph
    NoPhotos,    // walked through as the saver walks it, nothing to show
    Missing,     // nothing at that path
    NotAFolder,  // a file, or a link to one
    Unreadable,  // the folder cannot be opened
};

// Walks `folder` as the saver does, until the first photograph or the end.
// `stop` ends a look nobody waits for any more, and is set by the look
// itself at the first photograph.
FolderFinding LookForPhotos(const std::filesystem::path& folder, std::atomic<bool>& stop);

}  // namespace orrin
