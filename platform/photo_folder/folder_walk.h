#pragma once
// The walk through a photo folder: every folder below it, depth first, each
// folder's entries in natural name order, so that the order in which photos
// are found is the order of their names. Hidden files and folders are left
// out; symbolic links are followed, each folder entered once however many
// links lead to it, so that a link to a folder above ends no loop. Photos are
// taken by their names' extensions; a file named as a photo that is no
// regular file (a FIFO, a device, a dangling link or a link loop) costs one
// problem line and nothing else.
//
// It blocks on the file system wherever that blocks: call it on a thread of
// its own, never on the user-interface thread or the shared workers.

#include <atomic>
#include <functional>

#include "platform/core/error.h"
#include "platform/photo_folder/photo_list.h"
#include "platform/photo_folder/problem_lines.h"

namespace orrin {

// Folders deeper than this below the root are not entered (each level holds
// a descriptor while the walk is below it).
inline constexpr int kMaxFolderDepth = 48;

// Adds what it finds to `list` as it goes, calling `found` once the first
// photo is in. Returns early, with what it has added, once `stop` is set.
// Fails only when the root itself cannot be walked (missing, no folder,
// unreadable); a folder below that cannot be read is a problem line.
[[nodiscard]] Expected<void> WalkFolder(PhotoList& list, ProblemLines& problems, const std::atomic<bool>& stop,
                                        const std::function<void()>& found);

}  // namespace orrin
