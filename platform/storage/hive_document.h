#pragma once
// A registry hive as REGEDIT4 text. The document keeps every line it was read
// from: comments, blank lines, line endings and lines it cannot read stay
// where they were, and a value that was set is written back in place of its
// old line. A document that nobody changed serializes to the bytes it was
// parsed from. Keys and values are indexed, so a lookup costs the same in a
// file of a hundred keys as in one of a hundred thousand.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/storage/hive_text.h"

namespace orrin {

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

struct HiveValue {
    std::string name;  // empty for the key's default value (@)
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;  // REG_SZ holds the text and its terminating zero
    bool operator==(const HiveValue&) const = default;
};

// A line the parser could not read: kept in the document as it stands.
struct HiveProblem {
    size_t line = 0;   // 1-based
    std::string text;  // without its line ending
};

class HiveDocument {
public:
    // Never fails: what cannot be read is kept and listed in Problems().
    // REGEDIT4 and "Windows Registry Editor Version 5.00" headers, UTF-8 with
    // or without a byte-order mark, UTF-16 with one; LF, CRLF or a mix.
    static HiveDocument Parse(std::string_view bytes);
    std::string Serialize() const;
    const std::vector<HiveProblem>& Problems() const { return problems_; }

    // Names compare without regard to case.
    bool KeyExists(std::string_view path) const;  // the key itself, or a key below it
    void CreateKey(std::string_view path);
    std::optional<HiveValue> FindValue(std::string_view keyPath, std::string_view name) const;
    // Replaces the value's line (its stored name keeps the case it was
    // written with), or adds a line after the key's last value.
    void SetValue(std::string_view keyPath, HiveValue value);
    size_t KeyCount() const { return keys_.size(); }

private:
    // One line, or a value with its continuation lines: a range of text_,
    // or a value set since parsing.
    struct Entry {
        size_t begin = 0, end = 0;
        bool isValue = false;
        std::unique_ptr<HiveValue> replacement;
    };
    struct Section {
        size_t headerBegin = 0, headerEnd = 0;  // empty range: a key added since parsing
        std::string path;                       // empty for the lines before the first key
        std::vector<Entry> entries;
    };
    struct ValueAt {
        size_t section, entry;
    };
    struct KeyIndex {
        size_t lastSection;
        std::unordered_map<std::string, ValueAt> values;  // by lower-case name; a later line wins
    };

    Section& AddSection(std::string path, size_t headerBegin, size_t headerEnd);
    std::string_view Raw(size_t begin, size_t end) const { return std::string_view(text_).substr(begin, end - begin); }
    std::string_view LineEnding(const Entry& e) const;
    HiveValue ValueOf(const Entry& e) const;

    HiveEncoding encoding_ = HiveEncoding::Utf8;
    std::string text_;  // the decoded text that ranges point into
    std::string tail_;
    bool hasHeader_ = false;
    std::string newline_ = "\n";
    std::vector<Section> sections_;  // [0] holds the lines before the first key
    std::unordered_map<std::string, KeyIndex> keys_;  // by lower-case path
    std::unordered_set<std::string> ancestors_;       // lower-case paths above some key
    std::vector<HiveProblem> problems_;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace orrin
