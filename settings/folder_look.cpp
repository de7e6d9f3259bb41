/*
 * Sorts a path by its file status first and then, for a directory, by whether a walk collects a
 * photograph.
 */
#include "settings/folder_look.h"

#include <system_error>

#include "platform/photo_folder/folder_walk.h"
#include "platform/photo_folder/photo_list.h"
#include "platform/photo_folder/problem_lines.h"

namespace orrin {

FolderFinding LookForPhotos(const std::filesystem::path& folder, std::atomic<bool>& stop) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    // Tested before error, because a path that does not exist may set error as well and would then
    // come out as Unreadable.
    if (status.type() == fs::file_type::not_found) return FolderFinding::Missing;
    if (error) return FolderFinding::Unreadable;
    if (status.type() != fs::file_type::directory) return FolderFinding::NotAFolder;
    PhotoList list(folder.string());
    // A file the saver would name on standard error is no news in the dialog.
    ProblemLines problems(folder.string(), [](const std::string&) {});
    const auto walked = WalkFolder(list, problems, stop, [&] { stop = true; });
    // The count goes first: one photograph found is enough, whatever the walk returned.
    if (list.Count() > 0) return FolderFinding::HasPhotos;
    return walked ? FolderFinding::NoPhotos : FolderFinding::Unreadable;
}

}  // namespace orrin
