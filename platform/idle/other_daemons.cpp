/*
 * Walks the numeric entries of /proc, keeps the processes owned by this user and matches their
 * short names against a fixed list. The result follows the order of the directory, and is empty if
 * /proc cannot be opened.
 */
#include "platform/idle/other_daemons.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string_view>

namespace orrin {
namespace {

// Entries must be cut to 15 characters, as "xfce4-screensav" is; a longer one could never equal
// the name compared with it.
constexpr std::array<std::string_view, 10> kDaemons{
    "xscreensaver", "mate-screensave", "xfce4-screensav", "cinnamon-screen", "light-locker",
    "swayidle",     "hypridle",        "xautolock",       "xidlehook",       "gnome-screensav"};

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::vector<std::string> OtherIdleDaemons() {
    std::vector<std::string> found;
    std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
    if (!proc) return found;
    const uid_t me = getuid();
    while (const dirent* entry = readdir(proc.get())) {
        const std::string_view pid = entry->d_name;
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string folder = "/proc/" + std::string(pid);
        struct stat info {};
        // A process may end between the listing and this call; stat then fails and it is skipped.
        if (stat(folder.c_str(), &info) != 0 || info.st_uid != me) continue;
        std::string comm;
        // If the file cannot be read, comm stays empty and matches no entry.
        std::getline(std::ifstream(folder + "/comm"), comm);
        // The kernel keeps 15 characters of a program's name.
        const auto match = std::find(kDaemons.begin(), kDaemons.end(), std::string_view(comm).substr(0, 15));
        if (match != kDaemons.end() && std::find(found.begin(), found.end(), comm) == found.end())
            found.push_back(comm);
    }
    return found;
}

}  // namespace orrin
