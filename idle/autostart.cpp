/*
 * Manages the desktop entry that starts the watch at log-in. Writing and removing derive the same
 * path from the environment, so one undoes the other. Writing makes the folders, quotes the
 * program and the optional timeout for the Exec line, and puts the entry in place by rename.
 * Failures come back as a message with the system's error text.
 */
#include "idle/autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/fd.h"

namespace orrin {
namespace {

// A relative XDG_CONFIG_HOME is ignored, as the base directory specification requires, and the
// default under HOME is used.
std::string AutostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/autostart";
}

// Makes each leading part in turn: /home/u/.config tries /home, /home/u, then the whole. Parts
// that exist are accepted, and starting at 1 skips the root slash.
bool MakeFolders(const std::string& path) {
    for (size_t slash = 1; slash <= path.size(); ++slash) {
        if (slash != path.size() && path[slash] != '/') continue;
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Reads errno, so call it before anything else can overwrite it.
AutostartResult Failed(const std::string& what) { return {false, what + ": " + std::strerror(errno)}; }

}  // namespace

// Works in three passes whose order matters: per cent signs, Exec quoting, then the entry's string
// escaping. For example a$b becomes "a\$b" and finally "a\\$b". An empty argument becomes a pair
// of quotes, so it still counts as one.
std::string QuoteExecArgument(const std::string& raw) {
    // A per cent sign starts a field code; doubled it is itself.
    std::string argument;
    for (const char c : raw) {
        if (c == '%') argument += '%';
        argument += c;
    }
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    if (!argument.empty() && argument.find_first_of(kReserved) == std::string::npos) return argument;
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The entry's string rules read backslashes once more before Exec's own.
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

AutostartResult WriteAutostart(const std::string& program, const std::string& timeout_text) {
    const std::string folder = AutostartFolder();
    const std::string path = folder + "/orrin-idle.desktop";
    if (!MakeFolders(folder)) return Failed("cannot make " + folder);
    std::string exec = QuoteExecArgument(program);
    if (!timeout_text.empty()) exec += " --timeout " + QuoteExecArgument(timeout_text);
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Orrin idle watch\n"
        "Comment=Starts the Orrin screen saver when the desktop is idle\n"
        "Exec=" + exec + "\n"
        "NoDisplay=true\n"
        "X-GNOME-Autostart-enabled=true\n";
    // Written beside and renamed over, so a log-in never reads half an entry.
    const std::string temporary = path + ".new";
    Fd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) return Failed("cannot write " + temporary);
    // The data is synced before the rename, so the final name does not come to stand for contents
    // not yet on disk.
    const bool written = write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd.get()) == 0;
    // Closing the descriptor may change errno, so the write's error is kept and put back. A failed
    // rename reports its own.
    const int saved = errno;
    fd.reset();
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        if (!written) errno = saved;
        AutostartResult result = Failed("cannot write " + path);
        unlink(temporary.c_str());
        return result;
    }
    return {true, "starts with the desktop: " + path};
}

AutostartResult RemoveAutostart() {
    const std::string path = AutostartFolder() + "/orrin-idle.desktop";
    if (unlink(path.c_str()) == 0) return {true, "no longer starts with the desktop: removed " + path};
    // An entry that is already absent counts as success, so switching off twice is harmless.
    if (errno == ENOENT) return {true, "does not start with the desktop: there is no " + path};
    return Failed("cannot remove " + path);
}

}  // namespace orrin
