/*
 * Keeps a registry-like tree of keys and typed values in a REGEDIT4 text file. Text is split into
 * lines and parsed into a flat list of keys, each with its values and the lines that were not
 * understood, and serialized back from that list. Reading takes no lock unless the file turns out
 * not to parse. Changing it runs read, change and write under one inter-process lock and replaces
 * the file by rename, so a reader finds either the old text or the new one, whole. A file that
 * does not parse is renamed out of the way, and work goes on with an empty document.
 */
#include "platform/storage/hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace orrin {
namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char above 0x7F
// can have.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One to eight digits, so the result fits 32 bits without an overflow check. "1f" gives 1 * 16 +
// 15 = 31; a sign, a blank or a "0x" fails.
std::optional<uint32_t> ParseHexNumber(std::string_view s) {
    if (s.empty() || s.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : s) {
        const int d = HexValue(c);
        if (d < 0) return std::nullopt;
        v = v * 16u + static_cast<uint32_t>(d);
    }
    return v;
}

// A quoted text with \\ and \" escapes, starting at s[0] == '"'. Returns the
// text and how many characters it took.
std::optional<std::pair<std::string, size_t>> ParseQuoted(std::string_view s) {
    if (s.empty() || s[0] != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i < s.size(); ++i) {
        // Whatever follows a backslash is taken as it stands, so \n gives the letter n, not a line
        // break. For the six characters "a\"b" the text is a"b and the length 6.
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == '"') {
            return std::make_pair(out, i + 1);
        } else {
            out += s[i];
        }
    }
    // No closing quote was found.
    return std::nullopt;
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Bytes of one or two hex digits between commas, blanks around them ignored: "1, ff" gives 01 ff.
// Empty input is a valid value of no bytes, which differs from the nullopt of a malformed list.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view s) {
    std::vector<uint8_t> bytes;
    s = Trim(s);
    if (s.empty()) return bytes;
    size_t start = 0;
    // With <= a trailing comma still gets its turn: in "01," the start reaches 3, the size, the
    // token is empty and the list is refused.
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const auto token = Trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (token.empty() || token.size() > 2) return std::nullopt;
        int v = 0;
        for (char c : token) {
            const int d = HexValue(c);
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        bytes.push_back(static_cast<uint8_t>(v));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return bytes;
}

// Expects a line that begins with a quote or @, as Parse makes sure; an empty one would be indexed
// out of bounds. Nullopt here makes the whole document unparseable.
std::optional<HiveValue> ParseValueLine(std::string_view line) {
    HiveValue value;
    size_t pos = 0;
    if (line[0] == '@') {
        // @ stands for the key's default value, kept under an empty name; SerializeValue turns an
        // empty name back into @.
        pos = 1;
    } else {
        auto name = ParseQuoted(line);
        if (!name) return std::nullopt;
        value.name = std::move(name->first);
        pos = name->second;
    }
    auto rest = Trim(line.substr(pos));
    if (rest.empty() || rest[0] != '=') return std::nullopt;
    const auto data = Trim(rest.substr(1));
    if (StartsWithIgnoreCase(data, "dword:")) {
        const auto number = ParseHexNumber(data.substr(6));
        if (!number) return std::nullopt;
        value.type = REG_DWORD;
        // Stored low byte first: dword:00000102 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<uint8_t>(*number >> (8 * i)));
        return value;
    }
    if (!data.empty() && data[0] == '"') {
        auto text = ParseQuoted(data);
        // Only blanks may follow the closing quote.
        if (!text || !Trim(data.substr(text->second)).empty()) return std::nullopt;
        value.type = REG_SZ;
        value.data.assign(text->first.begin(), text->first.end());
        // Text is held with its terminating zero, which IsPlainText looks for and SerializeValue
        // drops again.
        value.data.push_back(0);
        return value;
    }
    if (StartsWithIgnoreCase(data, "hex:")) {
        auto bytes = ParseHexBytes(data.substr(4));
        if (!bytes) return std::nullopt;
        value.type = REG_BINARY;
        value.data = std::move(*bytes);
        return value;
    }
    if (StartsWithIgnoreCase(data, "hex(")) {
        const size_t close = data.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        // In "hex(2):41,00" the closing bracket is at 5, so the type is the one character at 4 and
        // the bytes start at 7. The type is itself a hex number.
        const auto type = ParseHexNumber(data.substr(4, close - 4));
        auto bytes = ParseHexBytes(data.substr(close + 2));
        if (!type || !bytes) return std::nullopt;
        value.type = *type;
        value.data = std::move(*bytes);
        return value;
    }
    return std::nullopt;
}

std::string HexList(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        if (i) out += ',';
        out += buf;
    }
    return out;
}

// Whether text survives being written in quotes: exactly one zero, at the end, and no line break,
// since Quote does not escape those and Parse splits lines first. Other data keeps its exact bytes
// in the hex form.
bool IsPlainText(const std::vector<uint8_t>& data) {
    if (data.empty() || data.back() != 0) return false;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0 || data[i] == '\n' || data[i] == '\r') return false;
    return true;
}

// Picks the most readable form that ParseValueLine reads back to the same type and bytes. A value
// whose data does not suit its type, such as a REG_DWORD of three bytes, falls through to the hex
// form that names the type.
std::string SerializeValue(const HiveValue& v) {
    std::string line = v.name.empty() ? "@" : Quote(v.name);
    line += '=';
    char buf[32];
    if (v.type == REG_DWORD && v.data.size() == 4) {
        // The top byte is widened before the shift, as an int shifted by 24 could run into the
        // sign bit.
        const uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<uint32_t>(v.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "dword:%08x", n);
        line += buf;
    } else if (v.type == REG_SZ && IsPlainText(v.data)) {
        line += Quote(std::string(v.data.begin(), v.data.end() - 1));
    } else if (v.type == REG_BINARY) {
        line += "hex:" + HexList(v.data);
    } else {
        std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
        line += buf + HexList(v.data);
    }
    return line;
}

// The backslash right after the ancestor is what counts: "A\B" is below "a", "AB" is not, and
// neither is "A" itself. The size test comes first and keeps the index in range.
bool IsBelow(std::string_view path, std::string_view ancestor) {
    return path.size() > ancestor.size() && path[ancestor.size()] == '\\' &&
           EqualsIgnoreCase(path.substr(0, ancestor.size()), ancestor);
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Any malformed key or value line fails the whole text, so that a later write cannot silently drop
// what was not understood. Lines of another kind are kept word for word. Text with nothing but
// blank lines gives an empty document.
std::optional<HiveDocument> HiveDocument::Parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        // Without a further line feed nl is npos, and substr takes all the rest.
        auto line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }

    HiveDocument doc;
    bool headerSeen = false;
    std::optional<size_t> current;  // index into keys_: pointers would not survive growth
    for (size_t i = 0; i < lines.size(); ++i) {
        // The trimmed line decides what it is; the untrimmed one is stored when it is kept as it
        // stands.
        const auto line = Trim(lines[i]);
        if (line.empty()) continue;
        if (!headerSeen) {
            if (line != "REGEDIT4") return std::nullopt;
            headerSeen = true;
            continue;
        }
        if (line[0] == '[') {
            // Refuses an unclosed bracket, an empty path and the "[-path]" form, which in such
            // files asks for a deletion.
            if (line.back() != ']' || line.size() < 3 || line[1] == '-') return std::nullopt;
            // A path that occurs twice, in whatever case, continues the key already there.
            auto& key = doc.CreateKey(line.substr(1, line.size() - 2));
            current = static_cast<size_t>(&key - doc.keys_.data());
            continue;
        }
        if (line[0] == '"' || line[0] == '@') {
            if (!current) return std::nullopt;
            std::string joined(line);
            // Long hex data continues on the next lines after a trailing backslash.
            while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size()) {
                // "hex:01,\" followed by "  02" joins to "hex:01,02". Advancing i here keeps the
                // outer loop from seeing the continuation again. A backslash on the very last line
                // stays and makes the value fail.
                joined.pop_back();
                joined += Trim(lines[++i]);
            }
            auto value = ParseValueLine(joined);
            if (!value) return std::nullopt;
            // The path passed is a view into keys_. That holds because the key exists, so
            // CreateKey inside SetValue finds it and the vector does not grow. Of two values with
            // one name the later data wins.
            doc.SetValue(doc.keys_[*current].path, std::move(*value));
            continue;
        }
        (current ? doc.keys_[*current].otherLines : doc.preamble_).emplace_back(lines[i]);
    }
    return doc;
}

// Unrecognised lines come after the values of their key, so they keep their key and order but not
// their place between values. Hex data is written on one line, however long.
std::string HiveDocument::Serialize() const {
    std::string out = "REGEDIT4\n";
    for (const auto& line : preamble_) out += line + "\n";
    for (const auto& key : keys_) {
        out += "\n[" + key.path + "]\n";
        for (const auto& v : key.values) out += SerializeValue(v) + "\n";
        for (const auto& line : key.otherLines) out += line + "\n";
    }
    return out;
}

// The pointer lasts only until a key is added, which may move the vector's elements.
HiveKey* HiveDocument::FindKey(std::string_view path) {
    for (auto& k : keys_)
        if (EqualsIgnoreCase(k.path, path)) return &k;
    return nullptr;
}

const HiveKey* HiveDocument::FindKey(std::string_view path) const {
    // The cast is sound because the other overload changes nothing, and the result is const again.
    return const_cast<HiveDocument*>(this)->FindKey(path);
}

// Parents need no entry of their own: with only "A\B\C" stored, "A\B" exists here, while FindKey
// returns null for it.
bool HiveDocument::KeyExists(std::string_view path) const {
    for (const auto& k : keys_)
        if (EqualsIgnoreCase(k.path, path) || IsBelow(k.path, path)) return true;
    return false;
}

// Adds this one key and no parents. The reference is good until the next key is added.
HiveKey& HiveDocument::CreateKey(std::string_view path) {
    if (auto* k = FindKey(path)) return *k;
    keys_.push_back(HiveKey{std::string(path), {}, {}});
    return keys_.back();
}

const HiveValue* HiveDocument::FindValue(std::string_view keyPath, std::string_view name) const {
    const auto* key = FindKey(keyPath);
    if (!key) return nullptr;
    for (const auto& v : key->values)
        if (EqualsIgnoreCase(v.name, name)) return &v;
    return nullptr;
}

void HiveDocument::SetValue(std::string_view keyPath, HiveValue value) {
    auto& key = CreateKey(keyPath);
    for (auto& v : key.values) {
        if (EqualsIgnoreCase(v.name, value.name)) {
            v.type = value.type;  // the stored name keeps the case it was written with
            v.data = std::move(value.data);
            return;
        }
    }
    key.values.push_back(std::move(value));
}

// ---- the file ----

namespace {

// An open descriptor, closed on every path.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The source gives up its descriptor. Otherwise its destructor would close it, and the lock
    // LockHive returns would be gone before the caller had it.
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&&) = delete;
    Fd(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

// The inter-process lock: a separate file, since the hive itself is replaced by rename.
std::optional<Fd> LockHive(const std::filesystem::path& hive) {
    Fd fd(::open((hive.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.ok()) return std::nullopt;
    // Waits until the holder lets go; a signal only restarts the wait. The lock lasts as long as
    // the returned Fd, so callers must keep it in a variable for the whole operation.
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return std::nullopt;
    }
    return fd;
}

// Follows a symbolic link, so that the rename of a write replaces the file it points to and leaves
// the link in place. The weak form also accepts a link whose target does not exist yet.
std::filesystem::path Target(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
}

struct RawRead {
    HiveFile::State state = HiveFile::State::Missing;
    std::string text;
};

RawRead ReadRaw(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the fstat below then
    // turns away whatever is not a regular file.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok()) return {errno == ENOENT ? HiveFile::State::Missing : HiveFile::State::Unusable, {}};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {HiveFile::State::Unusable, {}};
    // Too large counts as unparseable, not unusable, so such a file is moved aside like a
    // malformed one.
    if (static_cast<uintmax_t>(st.st_size) > HiveFile::kMaxSize) return {HiveFile::State::Unparseable, {}};
    std::string text;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {HiveFile::State::Unusable, {}};
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // Checked again while reading, since the file may grow after fstat.
        if (text.size() > HiveFile::kMaxSize) return {HiveFile::State::Unparseable, {}};
    }
    return {HiveFile::State::Ok, std::move(text)};
}

HiveFile::Snapshot ParseRaw(RawRead raw) {
    HiveFile::Snapshot snap;
    snap.state = raw.state;
    if (raw.state != HiveFile::State::Ok) return snap;
    auto doc = HiveDocument::Parse(raw.text);
    if (!doc) {
        snap.state = HiveFile::State::Unparseable;
        return snap;
    }
    snap.document = std::move(*doc);
    return snap;
}

// Keeps a file that cannot be read as a hive beside it, never deletes it.
bool MoveAside(const std::filesystem::path& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 0; n < 1000; ++n) {
        auto aside = path.string() + ".unreadable-" + stamp + (n ? "-" + std::to_string(n) : "");
        struct stat st {};
        // lstat, so that a dangling link also counts as a taken name.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        return ::rename(path.c_str(), aside.c_str()) == 0;
    }
    return false;
}

constexpr std::string_view kTemporaryPrefix = ".system.reg.tmp-";

// A writer holds the lock from creating its temporary until it has renamed
// it, so a temporary found by a writer that holds the lock belongs to one
// that died mid-write: its process is gone (whether or not its id has been
// reused since). Removing them here keeps killed writers from piling up.
void RemoveDeadWritersTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The bare prefix without a number is not a writer's temporary and stays.
        if (name.size() <= kTemporaryPrefix.size() || name.compare(0, kTemporaryPrefix.size(), kTemporaryPrefix) != 0)
            continue;
        const std::string_view pid = std::string_view(name).substr(kTemporaryPrefix.size());
        if (pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
        ::unlink(it->path().c_str());
    }
}

// write may take only part of the text, so the rest is offered again from where it stopped. A
// result of 0 counts as failure, or the loop could spin for ever.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

HiveFile::HiveFile(std::filesystem::path path) : path_(std::move(path)) {}

HiveFile HiveFile::LocalMachine() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG convention asks. Without a usable HOME
    // either, the base is /.config.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && home[0] ? home : "/") / ".config";
    }
    return HiveFile(base / "veltrane" / "system.reg");
}

// The common case needs no lock, because writers replace the file by rename. Once the bad file has
// been moved aside the caller gets a fresh snapshot; if the lock or the move fails, it sees
// Unparseable.
HiveFile::Snapshot HiveFile::Read() const {
    const auto target = Target(path_);
    auto snap = ParseRaw(ReadRaw(target));
    if (snap.state != State::Unparseable) return snap;
    auto lock = LockHive(path_);
    if (!lock) return snap;
    // Another process may have replaced the file meanwhile: look again under the lock.
    snap = ParseRaw(ReadRaw(target));
    if (snap.state == State::Unparseable && MoveAside(target)) snap = Snapshot{};
    return snap;
}

// Creates nothing: when the folder is missing, the nearest existing ancestor is tested, as that is
// where the first folder would have to be made.
bool HiveFile::Writable() const {
    const auto target = Target(path_);
    std::error_code ec;
    auto dir = target.parent_path();
    while (!dir.empty() && !std::filesystem::exists(dir, ec)) dir = dir.parent_path();
    if (dir.empty() || !std::filesystem::is_directory(dir, ec) || ::access(dir.c_str(), W_OK | X_OK) != 0)
        return false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        // A rename needs write permission on the folder only, so without this test a read-only
        // hive would be replaced all the same.
        if (::access(target.c_str(), W_OK) != 0) return false;
    }
    return true;
}

// False means that the change was not stored, though the callback may have run by then. The
// callback runs with the lock held, so calling UpdateWith on the same hive from inside it would
// wait for ever.
bool HiveFile::UpdateWith(const std::function<void(HiveDocument&)>& change) const {
    const auto target = Target(path_);
    std::error_code ec;
    // The error is not looked at: if the folder is still missing, a later open fails.
    std::filesystem::create_directories(target.parent_path(), ec);
    if (!Writable()) return false;
    auto lock = LockHive(path_);
    if (!lock) return false;

    // Read only now, under the lock, so that the change builds on the last writer's result and
    // loses none of it.
    auto snap = ParseRaw(ReadRaw(target));
    // The content could not be read, and writing would replace it with a document that lacks it.
    if (snap.state == State::Unusable) return false;
    if (snap.state == State::Unparseable) {
        if (!MoveAside(target)) return false;
        snap = Snapshot{};
    }
    change(snap.document);
    const std::string text = snap.document.Serialize();

    RemoveDeadWritersTemporaries(target.parent_path());
    // In the target's own folder, because rename cannot cross file systems.
    const auto temp = target.parent_path() / (std::string(kTemporaryPrefix) + std::to_string(::getpid()));
    mode_t mode = 0644;
    struct stat st {};
    // A replaced file hands its permission bits to the new one, subject to the umask.
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::unlink(temp.c_str());
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!out.ok()) return false;
    // The data must be on the disk before the rename; after a power failure the name could
    // otherwise lead to an empty or partial file.
    const bool written = WriteAll(out.get(), text) && ::fsync(out.get()) == 0;
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    Fd dir(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Makes the rename itself durable. A failure here is not reported, as the new file is already
    // in place.
    if (dir.ok()) ::fsync(dir.get());
    return true;
}

}  // namespace orrin
