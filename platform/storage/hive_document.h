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
inline constexpr uint32_t REG_EXPAND_SZ = 2;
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
    size_t line = 0;        // 1-based
    std::string_view text;  // without its line ending; part of the document's text, valid while it lives
};

class HiveDocument {
public:
    // Never fails: what cannot be read is kept and listed in Problems().
    // REGEDIT4 and "Windows Registry Editor Version 5.00" headers, UTF-8 with
    // or without a byte-order mark, UTF-16 with one; LF, CRLF or a mix.
    // Text of more than kMaxText bytes (after decoding) throws std::length_error.
    static constexpr size_t kMaxText = UINT32_MAX;
    // The bytes become the document's text where no decoding is needed.
    static HiveDocument Parse(std::string bytes);
    std::string Serialize() const;
    // The first lines that could not be read (at most kProblemsNamed; a file
    // of thousands of them keeps no list as long as itself), and how many
    // there were in all.
    static constexpr size_t kProblemsNamed = 8;
    const std::vector<HiveProblem>& Problems() const { return problems_; }
    size_t ProblemCount() const { return problemCount_; }

    // Names compare without regard to case.
    bool KeyExists(std::string_view path) const;  // the key itself, or a key below it
    void CreateKey(std::string_view path);
    std::optional<HiveValue> FindValue(std::string_view keyPath, std::string_view name) const;
    // Replaces the value's line (its stored name keeps the case it was
    // written with), or adds a line after the key's last value.
    void SetValue(std::string_view keyPath, HiveValue value);
    size_t KeyCount() const { return keys_.size(); }

private:
    // A value with its continuation lines, or a run of lines that are no
    // value (written back as they stand): a range of text_,
    // or a value set since parsing.
    // Small and trivially copied: a file of many values has as many.
    struct Entry {
        uint32_t begin = 0, end = 0;  // text_ is at most kMaxText bytes
        uint32_t replacement = 0;     // 1 + its index in replacements_; 0 for none
        bool isValue = false;
    };
    struct Section {
        size_t headerBegin = 0, headerEnd = 0;  // empty range: a key added since parsing
        std::string_view path;                  // empty for the lines before the first key
        std::vector<Entry> entries;
        size_t nextOfKey = 0;  // the key's next section; 0 (never a key's) for none
    };
    struct ValueAt {
        size_t section, entry;
    };
    // A key's path with its hash, worked out once: the index does not keep
    // hashes of its own and would hash the path again at every look along a bucket.
    struct PathKey {
        std::string_view text;
        size_t hash;
    };
    struct CaseBlindHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept;
        size_t operator()(const PathKey& k) const noexcept { return k.hash; }
    };
    struct CaseBlindEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
        bool operator()(const PathKey& a, const PathKey& b) const noexcept {
            return a.hash == b.hash && (*this)(a.text, b.text);
        }
        bool operator()(std::string_view a, const PathKey& b) const noexcept { return (*this)(a, b.text); }
        bool operator()(const PathKey& a, std::string_view b) const noexcept { return (*this)(a.text, b); }
    };
    using ValueMap = std::unordered_map<std::string, ValueAt, CaseBlindHash, CaseBlindEqual>;
    struct KeyIndex {
        size_t firstSection, lastSection;
        // By name; a later line wins. Built when the key is first asked
        // for: most keys in a shared file are other programs' and never are.
        std::unique_ptr<ValueMap> values;
    };
    using PathSet = std::unordered_set<std::string_view, CaseBlindHash, CaseBlindEqual>;

    static void AddAncestors(PathSet& set, std::string_view path);
    Section& AddSection(std::string_view path, size_t headerBegin, size_t headerEnd);
    std::string_view Raw(size_t begin, size_t end) const { return std::string_view(*text_).substr(begin, end - begin); }
    std::string_view LineEnding(const Entry& e) const;
    HiveValue ValueOf(const Entry& e) const;
    ValueMap& ValuesOf(KeyIndex& key) const;

    HiveEncoding encoding_ = HiveEncoding::Utf8;
    // The decoded text that ranges and paths point into; on the heap, so that
    // they stay valid when the document moves.
    std::unique_ptr<const std::string> text_ = std::make_unique<const std::string>();
    std::vector<std::unique_ptr<const std::string>> addedPaths_;  // paths of keys added since parsing
    std::string tail_;
    bool hasHeader_ = false;
    std::string newline_ = "\n";
    std::vector<Section> sections_;  // [0] holds the lines before the first key
    mutable std::unordered_map<PathKey, KeyIndex, CaseBlindHash, CaseBlindEqual> keys_;
    mutable std::unique_ptr<PathSet> ancestors_;  // paths above some key; built when first needed
    std::vector<HiveValue> replacements_;
    std::vector<HiveProblem> problems_;
    size_t problemCount_ = 0;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace orrin
