#pragma once
// The hive's file: read whole, replaced whole. A write goes to a temporary
// beside the file, is flushed to the disk and renamed over the file, all
// under an advisory lock that every process shares, so no crash, power cut
// or concurrent writer ever leaves a cut or mixed file. A symbolic link is
// kept: the file it leads to is the one replaced, in its own folder.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/hive_document.h"

namespace orrin {

// Which file, in which state, a document was read from.
struct HiveFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    int64_t modified = 0, changed = 0;  // nanoseconds
    // How many writes the lock file has counted: it tells a new file from an
    // old one that happens to share its inode, size and clock tick.
    int64_t generation = -1;
    bool operator==(const HiveFileStamp&) const = default;
};

class HiveFile {
public:
    explicit HiveFile(std::filesystem::path path);
    // $XDG_CONFIG_HOME/<folder>/system.reg (default ~/.config/<folder>/system.reg):
    // the folder is the program's, and it names it.
    static HiveFile InConfigHome(const std::filesystem::path& folder);
    const std::filesystem::path& Path() const { return path_; }
    // The file that is read and replaced: the path, or where its links lead.
    std::filesystem::path Target() const;

    // Unusable: not a regular file, or it cannot be opened for reading.
    // TooLarge: over kMaxSize; left as it is until a write sets it aside.
    enum class State { Missing, Ok, Unusable, TooLarge };
    struct Snapshot {
        State state = State::Missing;
        HiveDocument document;  // empty unless Ok
        HiveFileStamp stamp;
    };

    // Reads the file as it is now and changes nothing on the disk. Lines the
    // document could not read are reported on standard error, once a process.
    Snapshot Read() const;

    // Why this process may not replace the file (its folder cannot be made or
    // written, it is no regular file, or it is read-only); nothing when it may.
    std::optional<std::string> WhyNotWritable() const;
    bool Writable() const { return !WhyNotWritable(); }

    struct [[nodiscard]] WriteResult {
        std::string failure;  // why the file could not be written; empty on success
        explicit operator bool() const { return failure.empty(); }
    };
    // Under the lock: lets `change` edit `snapshot`'s document, read afresh
    // unless the file is still the one it was read from, and replaces the
    // file atomically. On success `snapshot` describes the new file; on
    // failure the file is as it was and `snapshot` must be read again.
    WriteResult Update(Snapshot& snapshot, const std::function<void(HiveDocument&)>& change) const;
    WriteResult Update(const std::function<void(HiveDocument&)>& change) const {
        Snapshot unread{State::Unusable, {}, {}};
        return Update(unread, change);
    }

    static constexpr uintmax_t kMaxSize = 16u << 20;

private:
    std::filesystem::path path_;
};

// A line as a terminal can show it: control bytes (a NUL, a CR) written as
// escapes, and cut short, never inside a character.
std::string Shown(std::string_view line);

// Trouble with the hive that a user should hear of without being stopped by
// it: one line "<program>: <text>" on standard error, each text once a process.
void ReportHiveTrouble(const std::string& text);
// The name those lines start with; until the program gives one, the name it
// was started by.
void SetHiveTroubleProgram(std::string program);
// Where the reports go instead (tests); nothing restores standard error.
void SetHiveTroubleSink(std::function<void(const std::string&)> sink);

}  // namespace orrin
