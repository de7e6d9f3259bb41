#include "platform/storage/hive_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "platform/core/fd.h"
#include "platform/memory/large_block.h"

namespace orrin {
namespace {

// Writers hold the lock for as long as one replacement of the file takes.
constexpr std::chrono::milliseconds kLockPatience{3000};

std::string Failure(const std::filesystem::path& path, int error) { return path.string() + ": " + std::strerror(error); }

std::filesystem::path Sibling(const std::filesystem::path& file, const std::string& name) {
    return file.parent_path() / name;
}

std::filesystem::path LockPath(const std::filesystem::path& target) {
    return Sibling(target, target.filename().string() + ".lock");
}

// The inter-process lock: a file of its own, since the hive itself is replaced
// by rename. It also holds the count of writes.
std::optional<Fd> LockHive(const std::filesystem::path& target, std::string& failure) {
    const auto lockPath = LockPath(target);
    Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.ok()) {
        failure = Failure(lockPath, errno);
        return std::nullopt;
    }
    // Never a wait without end: a lock that another process holds past the
    // limit (stopped, or hung) fails this write, which the caller reports.
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            failure = Failure(lockPath, errno);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            failure = lockPath.string() + ": held by another process for over " +
                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kLockPatience).count()) + " s";
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fd;
}

int64_t Generation(int lockFd) {
    int64_t n = 0;
    return ::pread(lockFd, &n, sizeof n, 0) == static_cast<ssize_t>(sizeof n) ? n : 0;
}

// Read before the file, so that a write in between shows as a new generation.
int64_t Generation(const std::filesystem::path& target) {
    Fd fd(::open(LockPath(target).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return errno == ENOENT ? 0 : -1;
    return Generation(fd.get());
}

HiveFileStamp StampOf(const struct stat& st, int64_t generation) {
    return HiveFileStamp{st.st_dev,
                         st.st_ino,
                         st.st_size,
                         static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                         generation};
}

// The stamp of the file now; a missing file has an empty one.
std::optional<HiveFileStamp> CurrentStamp(const std::filesystem::path& target, int64_t generation) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return StampOf(st, generation);
    if (errno == ENOENT) return HiveFileStamp{.generation = generation};
    return std::nullopt;
}

HiveFile::Snapshot ReadSnapshot(const std::filesystem::path& target, int64_t generation) {
    HiveFile::Snapshot snap;
    snap.stamp.generation = generation;
    Fd fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok()) {
        snap.state = errno == ENOENT ? HiveFile::State::Missing : HiveFile::State::Unusable;
        return snap;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        snap.state = HiveFile::State::Unusable;
        return snap;
    }
    snap.stamp = StampOf(st, generation);
    if (static_cast<uintmax_t>(st.st_size) > HiveFile::kMaxSize) {
        snap.state = HiveFile::State::TooLarge;
        return snap;
    }
    // One byte more than the file holds, so that the end is found without
    // growing (and copying) the whole buffer; a large one is filled in huge
    // pages, a page fault per 2 MiB rather than per 4 KiB.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size) + 1);
    if (bytes.capacity() >= kLargeBlockThreshold) AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(done + 65536);  // it grew since fstat
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            snap.state = HiveFile::State::Unusable;
            return snap;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
        if (done > HiveFile::kMaxSize) {
            snap.state = HiveFile::State::TooLarge;
            return snap;
        }
    }
    bytes.resize(done);
    snap.state = HiveFile::State::Ok;
    snap.document = HiveDocument::Parse(std::move(bytes));
    return snap;
}

}  // namespace

std::string Shown(std::string_view line) {
    constexpr size_t kShown = 80;
    std::string out;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (out.size() >= kShown && (byte & 0xC0) != 0x80) return out + "...";  // a character starts here
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// A few lines name what could not be read; a file of thousands says how many
// more in one line rather than flooding the terminal.
void ReportProblems(const std::filesystem::path& target, const HiveFile::Snapshot& snap) {
    if (snap.state == HiveFile::State::TooLarge)
        ReportHiveTrouble(target.string() + " is larger than " + std::to_string(HiveFile::kMaxSize >> 20) +
                          " MB and is not read");
    constexpr size_t kNamed = 3;
    const auto& problems = snap.document.Problems();
    for (size_t i = 0; i < problems.size() && i < kNamed; ++i)
        ReportHiveTrouble(target.string() + ":" + std::to_string(problems[i].line) +
                          ": cannot be read, kept as it stands: " + Shown(problems[i].text));
    if (snap.document.ProblemCount() > kNamed)
        ReportHiveTrouble(target.string() + ": " + std::to_string(snap.document.ProblemCount() - kNamed) +
                          " more lines cannot be read, kept as they stand");
}

// Keeps a file that is too large to read beside it, never deletes it.
bool MoveAside(const std::filesystem::path& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 0; n < 1000; ++n) {
        auto aside = path.string() + ".unreadable-" + stamp + (n ? "-" + std::to_string(n) : "");
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) return false;
        ReportHiveTrouble(path.string() + " is set aside as " + aside);
        return true;
    }
    return false;
}

// A writer's temporary: named after the hive, so that each hive in a folder
// has its own, and after the writer's process.
std::string TemporaryPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + ".tmp-"; }

// A writer holds the lock from creating its temporary until it has renamed
// it, so a temporary found by a writer that holds the lock belongs to one
// that died mid-write: its process is gone (whether or not its id has been
// reused since). Removing them here keeps killed writers from piling up.
void RemoveDeadWritersTemporaries(const std::filesystem::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view pid = std::string_view(name).substr(prefix.size());
        if (pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
        ::unlink(it->path().c_str());
    }
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes `text` to a temporary in the target's folder, flushes it to the
// disk, renames it over the target and flushes the folder.
std::string ReplaceAtomically(const std::filesystem::path& target, const std::string& text) {
    RemoveDeadWritersTemporaries(target);
    const auto temp = Sibling(target, TemporaryPrefix(target) + std::to_string(::getpid()));
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::unlink(temp.c_str());
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!out.ok()) return Failure(temp.parent_path(), errno);
    if (!WriteAll(out.get(), text) || ::fsync(out.get()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failure(target, error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failure(target, error);
    }
    Fd dir(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) ::fsync(dir.get());
    return {};
}

std::mutex& ReportMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& ReportSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
std::string& ReportProgram() {
    static std::string program;
    return program;
}

}  // namespace

void ReportHiveTrouble(const std::string& text) {
    static std::set<std::string> reported;
    std::lock_guard lock(ReportMutex());
    if (!reported.insert(text).second) return;
    if (ReportSink()) {
        ReportSink()(text);
        return;
    }
    const std::string& program = ReportProgram();
    std::fprintf(stderr, "%s: %s\n", program.empty() ? program_invocation_short_name : program.c_str(), text.c_str());
    std::fflush(stderr);
}

void SetHiveTroubleSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(ReportMutex());
    ReportSink() = std::move(sink);
}

void SetHiveTroubleProgram(std::string program) {
    std::lock_guard lock(ReportMutex());
    ReportProgram() = std::move(program);
}

HiveFile::HiveFile(std::filesystem::path path) : path_(std::move(path)) {}

HiveFile HiveFile::InConfigHome(const std::filesystem::path& folder) {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = home && home[0] ? home : "";
        if (homeDir.empty()) {
            // No HOME: the account's own home, as the login would have set it.
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
        }
        base = std::filesystem::path(homeDir.empty() ? "/" : homeDir) / ".config";
    }
    return HiveFile(base / folder / "system.reg");
}

std::filesystem::path HiveFile::Target() const {
    std::filesystem::path p = path_;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const auto link = std::filesystem::read_symlink(p, ec);
        if (ec) return p;
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return p;
}

HiveFile::Snapshot HiveFile::Read() const {
    const auto target = Target();
    auto snap = ReadSnapshot(target, Generation(target));
    ReportProblems(target, snap);
    return snap;
}

std::optional<std::string> HiveFile::WhyNotWritable() const {
    const auto target = Target();
    std::error_code ec;
    auto dir = target.parent_path();
    while (!dir.empty() && !std::filesystem::exists(dir, ec)) dir = dir.parent_path();
    if (dir.empty()) return Failure(target.parent_path(), ENOENT);
    if (!std::filesystem::is_directory(dir, ec)) return Failure(dir, ENOTDIR);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return Failure(dir, errno);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return target.string() + ": not a regular file";
        if (::access(target.c_str(), W_OK) != 0) return Failure(target, errno);
    }
    return std::nullopt;
}

HiveFile::WriteResult HiveFile::Update(Snapshot& snapshot, const std::function<void(HiveDocument&)>& change) const {
    const auto target = Target();
    const auto unread = [&snapshot](std::string failure) {
        snapshot.state = State::Unusable;
        return WriteResult{std::move(failure)};
    };
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (auto why = WhyNotWritable()) return unread(std::move(*why));
    std::string failure;
    auto lock = LockHive(target, failure);
    if (!lock) return unread(failure);

    const int64_t generation = Generation(lock->get());
    const auto now = CurrentStamp(target, generation);
    const bool current = now && (snapshot.state == State::Ok || snapshot.state == State::Missing) && *now == snapshot.stamp;
    if (!current) {
        snapshot = ReadSnapshot(target, generation);
        ReportProblems(target, snapshot);
    }
    if (snapshot.state == State::Unusable) return unread(target.string() + ": cannot be read");
    if (snapshot.state == State::TooLarge) {
        if (!MoveAside(target)) return unread(Failure(target, errno));
        snapshot = Snapshot{};
    }
    change(snapshot.document);
    if (auto failed = ReplaceAtomically(target, snapshot.document.Serialize()); !failed.empty())
        return unread(std::move(failed));
    const int64_t next = generation + 1;
    if (::pwrite(lock->get(), &next, sizeof next, 0) != static_cast<ssize_t>(sizeof next)) {
        snapshot.state = State::Unusable;  // the file is written; only the next write reads it again
        return {};
    }
    const auto written = CurrentStamp(target, next);
    if (written) snapshot.stamp = *written;
    else snapshot.state = State::Unusable;
    if (snapshot.state == State::Missing) snapshot.state = State::Ok;
    return {};
}

}  // namespace orrin
