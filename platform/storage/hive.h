#pragma once
// The registry hive kept as a REGEDIT4 text file. HiveDocument is the parsed
// file (keys with typed values, plus lines it does not understand, kept as
// they were); HiveFile does the locked, atomic file work.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrin {

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

struct HiveValue {
    std::string name;  // empty for the key's default value (@)
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;  // REG_SZ holds the text and its terminating zero
};

struct HiveKey {
    std::string path;  // full path with the root, case as written
    std::vector<HiveValue> values;
    std::vector<std::string> otherLines;  // comments and unknown lines, kept verbatim
};

class HiveDocument {
public:
    // Parses REGEDIT4 text (UTF-8, an optional byte-order mark, LF or CRLF).
    // Returns nothing when the text is not a hive.
    static std::optional<HiveDocument> Parse(std::string_view text);
    std::string Serialize() const;

    // Names compare without regard to case.
    bool KeyExists(std::string_view path) const;  // the key itself, or a key below it
    HiveKey& CreateKey(std::string_view path);
    const HiveValue* FindValue(std::string_view keyPath, std::string_view name) const;
    void SetValue(std::string_view keyPath, HiveValue value);

    const std::vector<HiveKey>& Keys() const { return keys_; }

private:
    HiveKey* FindKey(std::string_view path);
    const HiveKey* FindKey(std::string_view path) const;
    std::vector<std::string> preamble_;  // lines before the first key, kept verbatim
    std::vector<HiveKey> keys_;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The hive file of the local machine: $XDG_CONFIG_HOME/veltrane/system.reg
// (default ~/.config/veltrane/system.reg).
class HiveFile {
public:
    explicit HiveFile(std::filesystem::path path);
    static HiveFile LocalMachine();
    const std::filesystem::path& Path() const { return path_; }

    // Unusable: not a regular file, or it cannot be opened for reading.
    enum class State { Missing, Ok, Unusable, Unparseable };
    struct Snapshot {
        State state = State::Missing;
        HiveDocument document;  // empty unless Ok
    };

    // Reads the file as it is now. An unparseable file (bad text, or larger
    // than the size limit) is renamed aside under the lock and reads as missing.
    Snapshot Read() const;
    // Whether this process may replace the file (folder writable, file
    // writable when it exists, and a regular file).
    bool Writable() const;
    // Under the inter-process lock: reads the current file, lets `change`
    // edit it, and replaces the file atomically. False when the file cannot
    // be written; the file is then unchanged.
    template <class Change>
    bool Update(Change&& change) const {
        return UpdateWith([&](HiveDocument& d) { change(d); });
    }

    static constexpr uintmax_t kMaxSize = 16u << 20;

private:
    bool UpdateWith(const std::function<void(HiveDocument&)>& change) const;
    std::filesystem::path path_;
};

}  // namespace orrin
