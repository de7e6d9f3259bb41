#include "platform/storage/hive_document.h"

#include <stdexcept>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdio>
#include <span>

namespace orrin {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A line's content: without its LF and any CRs before it.
std::string_view Content(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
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

// A quoted text with \\ and \" escapes, starting at s[0] == '"'. Returns how
// many characters it took, and puts the text in *out if given: the parser
// only checks the values of keys nobody asked for, so it builds no text.
std::optional<size_t> ParseQuoted(std::string_view s, std::string* out) {
    if (s.empty() || s[0] != '"') return std::nullopt;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            if (out) *out += s[i];
        } else if (s[i] == '"') {
            return i + 1;
        } else if (out) {
            *out += s[i];
        }
    }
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

// Checks a hex byte list, and puts the bytes in *out if given.
bool ParseHexBytes(std::string_view s, std::vector<uint8_t>* out) {
    s = Trim(s);
    if (s.empty()) return true;
    size_t start = 0;
    for (;;) {
        const size_t comma = s.find(',', start);
        const auto token = Trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (token.empty() || token.size() > 2) return false;
        int v = 0;
        for (char c : token) {
            const int d = HexValue(c);
            if (d < 0) return false;
            v = v * 16 + d;
        }
        if (out) out->push_back(static_cast<uint8_t>(v));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

// One value, its continuation lines joined: "name"=data or @=data. Whether
// it reads, and the value in *out if given.
bool ParseValueLine(std::string_view line, HiveValue* out) {
    size_t pos = 0;
    if (line.empty()) return false;
    if (line[0] == '@') {
        pos = 1;
    } else {
        const auto taken = ParseQuoted(line, out ? &out->name : nullptr);
        if (!taken) return false;
        pos = *taken;
    }
    auto rest = Trim(line.substr(pos));
    if (rest.empty() || rest[0] != '=') return false;
    const auto data = Trim(rest.substr(1));
    if (StartsWithIgnoreCase(data, "dword:")) {
        const auto number = ParseHexNumber(data.substr(6));
        if (!number) return false;
        if (out) {
            out->type = REG_DWORD;
            for (int i = 0; i < 4; ++i) out->data.push_back(static_cast<uint8_t>(*number >> (8 * i)));
        }
        return true;
    }
    if (!data.empty() && data[0] == '"') {
        std::string text;
        const auto taken = ParseQuoted(data, out ? &text : nullptr);
        if (!taken || !Trim(data.substr(*taken)).empty()) return false;
        if (out) {
            out->type = REG_SZ;
            out->data.assign(text.begin(), text.end());
            out->data.push_back(0);
        }
        return true;
    }
    if (StartsWithIgnoreCase(data, "hex:")) {
        if (out) out->type = REG_BINARY;
        return ParseHexBytes(data.substr(4), out ? &out->data : nullptr);
    }
    if (StartsWithIgnoreCase(data, "hex(")) {
        const size_t close = data.find("):");
        if (close == std::string_view::npos) return false;
        const auto type = ParseHexNumber(data.substr(4, close - 4));
        if (!type) return false;
        if (out) out->type = *type;
        return ParseHexBytes(data.substr(close + 2), out ? &out->data : nullptr);
    }
    return false;
}

std::optional<HiveValue> ParseValue(std::string_view line) {
    HiveValue value;
    if (!ParseValueLine(line, &value)) return std::nullopt;
    return value;
}

// A value's lines as one: a trailing backslash continues it on the next line.
std::string JoinContinued(std::string_view raw) {
    std::string joined;
    while (!raw.empty()) {
        const size_t nl = raw.find('\n');
        auto line = Trim(Content(raw.substr(0, nl == std::string_view::npos ? raw.size() : nl + 1)));
        raw.remove_prefix(nl == std::string_view::npos ? raw.size() : nl + 1);
        if (!raw.empty() && !line.empty() && line.back() == '\\') line.remove_suffix(1);
        joined += line;
    }
    return joined;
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

// Whether the bytes are UTF-8 as the file's encoders take it back: no
// overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::span<const uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        size_t n = 0;
        uint32_t c = 0, least = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1, c = b & 0x1Fu, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2, c = b & 0x0Fu, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3, c = b & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        if (i + n >= bytes.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            c = c << 6 | (bytes[i + k] & 0x3Fu);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
        i += n + 1;
    }
    return true;
}

// A string that can stand between quotes on one line: one terminating zero,
// no line breaks, and UTF-8, which every encoding of the file can carry
// (a path on this system may be any bytes; those are written as hex(1)).
bool IsPlainText(const std::vector<uint8_t>& data) {
    if (data.empty() || data.back() != 0) return false;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0 || data[i] == '\n' || data[i] == '\r') return false;
    return IsUtf8(std::span(data).first(data.size() - 1));
}

std::string SerializeValue(const HiveValue& v) {
    std::string line = v.name.empty() ? "@" : Quote(v.name);
    line += '=';
    char buf[32];
    if (v.type == REG_DWORD && v.data.size() == 4) {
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

// An offset into a document's text, which Parse keeps within 32 bits.
uint32_t At(size_t offset) { return static_cast<uint32_t>(offset); }

// What begins a line of its own: a value, a key or a comment.
bool StartsALine(std::string_view content) {
    return !content.empty() && (content[0] == '"' || content[0] == '@' || content[0] == '[' || content[0] == ';');
}

bool IsHeader(std::string_view content) {
    return content == "REGEDIT4" || content == "Windows Registry Editor Version 5.00";
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

namespace {

// Eight bytes at once, A-Z made a-z and every other byte (UTF-8 too) left as it is.
uint64_t LowerEight(uint64_t x) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const uint64_t low7 = x & ~kHigh;
    const uint64_t fromA = low7 + (0x80 - 'A') * kOnes;      // high bit set where the byte >= 'A'
    const uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;  // high bit set where the byte > 'Z'
    const uint64_t upper = (fromA ^ pastZ) & ~x & kHigh;
    return x | (upper >> 2);
}

}  // namespace

size_t HiveDocument::CaseBlindHash::operator()(std::string_view s) const noexcept {
    // Every file read hashes each key's path; word by word it costs a fraction of byte by byte.
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t h = s.size() * kMul;
    uint64_t word = 0;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::memcpy(&word, s.data() + i, 8);
        h = (std::rotl(h, 23) ^ LowerEight(word)) * kMul;
    }
    word = 0;
    if (i < s.size()) std::memcpy(&word, s.data() + i, s.size() - i);
    h = (std::rotl(h, 23) ^ LowerEight(word)) * kMul;
    return static_cast<size_t>(h ^ (h >> 29));
}

bool HiveDocument::CaseBlindEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    return EqualsIgnoreCase(a, b);
}

void HiveDocument::AddAncestors(PathSet& set, std::string_view path) {
    for (size_t at = path.find('\\'); at != std::string_view::npos; at = path.find('\\', at + 1))
        set.insert(path.substr(0, at));
}

// The path points into text_ or addedPaths_, which outlive it.
HiveDocument::Section& HiveDocument::AddSection(std::string_view path, size_t headerBegin, size_t headerEnd) {
    const size_t section = sections_.size();
    auto [it, added] = keys_.try_emplace(PathKey{path, CaseBlindHash{}(path)}, KeyIndex{section, section, nullptr});
    if (!added) {
        sections_[it->second.lastSection].nextOfKey = section;
        it->second.lastSection = section;
    }
    if (ancestors_) AddAncestors(*ancestors_, path);
    sections_.push_back(Section{headerBegin, headerEnd, path, {}, 0});
    return sections_.back();
}

HiveDocument::ValueMap& HiveDocument::ValuesOf(KeyIndex& key) const {
    if (!key.values) {
        key.values = std::make_unique<ValueMap>();
        for (size_t s = key.firstSection;; s = sections_[s].nextOfKey) {
            const auto& entries = sections_[s].entries;
            for (size_t e = 0; e < entries.size(); ++e)
                if (entries[e].isValue) (*key.values)[ValueOf(entries[e]).name] = ValueAt{s, e};
            if (s == key.lastSection) break;
        }
    }
    return *key.values;
}

HiveDocument HiveDocument::Parse(std::string bytes) {
    HiveDocument doc;
    auto decoded = DecodeHiveText(std::move(bytes));
    doc.encoding_ = decoded.encoding;
    if (decoded.text.size() > kMaxText) throw std::length_error("registry text too long");
    doc.text_ = std::make_unique<const std::string>(std::move(decoded.text));
    doc.tail_ = std::move(decoded.tail);
    doc.sections_.emplace_back();

    const std::string_view text = *doc.text_;
    const auto lineEnd = [&](size_t from) {
        const size_t nl = text.find('\n', from);
        return nl == std::string_view::npos ? text.size() : nl + 1;
    };
    // One allocation for the index and the sections rather than a growth by steps.
    size_t keyLines = 0;
    for (size_t at = text.find("\n["); at != std::string_view::npos; at = text.find("\n[", at + 2)) ++keyLines;
    doc.sections_.reserve(keyLines + 2);
    doc.keys_.reserve(keyLines + 1);
    if (const size_t first = lineEnd(0); first >= 2 && text.substr(first - 2, 2) == "\r\n") doc.newline_ = "\r\n";

    // The lines from `from` up to the next key's, as the room for a key's
    // entries: one allocation where growth by steps would copy them again
    // and again. Each key counts only its own lines, so all of them take one
    // pass over the text.
    const auto linesOfKey = [&](size_t from) {
        const size_t next = text.find("\n[", from);
        const size_t until = next == std::string_view::npos ? text.size() : next + 1;
        return static_cast<size_t>(std::count(text.begin() + static_cast<long>(from),
                                              text.begin() + static_cast<long>(until), '\n')) + 1;
    };
    doc.sections_.back().entries.reserve(linesOfKey(0));
    bool headerLooked = false;
    constexpr size_t kNoKey = 0;  // section 0 holds the lines before the first key
    size_t key = kNoKey;  // the section whose values the lines are; none after a line that is no key
    size_t lineNumber = 0;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = lineEnd(begin);
        ++lineNumber;
        const auto line = Trim(Content(text.substr(begin, end - begin)));
        auto& entries = doc.sections_.back().entries;
        // Lines that are no value (comments, blank lines, lines that cannot
        // be read) are only ever written back as they stand: a run of them is
        // one entry, however long.
        const auto keepLine = [&] {
            if (!entries.empty() && !entries.back().isValue && entries.back().end == begin) entries.back().end = At(end);
            else entries.push_back(Entry{At(begin), At(end), 0, false});
        };
        const auto problem = [&] {
            if (doc.problemCount_++ < kProblemsNamed) doc.problems_.push_back(HiveProblem{lineNumber, line});
        };

        if (line.empty() || line[0] == ';') {
            keepLine();
        } else if (!headerLooked && (headerLooked = true, IsHeader(line))) {
            doc.hasHeader_ = true;
            keepLine();
        } else if (line[0] == '[') {
            if (line.size() >= 3 && line.back() == ']' && line[1] != '-') {
                doc.AddSection(line.substr(1, line.size() - 2), begin, end);
                key = doc.sections_.size() - 1;
                doc.sections_.back().entries.reserve(linesOfKey(end));
            } else {
                // A key that cannot be read, or one to be deleted: its values belong to no key we know.
                problem();
                keepLine();
                key = kNoKey;
            }
        } else if (line[0] == '"' || line[0] == '@') {
            // Continuation lines are taken only when the whole reads as one
            // value, so that one bad line never swallows the next. A line
            // that starts a value, a key or a comment never continues one:
            // then no line is part of two values' tries, and a file of lines
            // that each ask for the next costs what its size does.
            size_t valueEnd = end;
            std::string joined;  // only for a value on several lines
            std::string_view whole = line;
            while (!whole.empty() && whole.back() == '\\' && valueEnd < text.size()) {
                const size_t next = lineEnd(valueEnd);
                const auto more = Trim(Content(text.substr(valueEnd, next - valueEnd)));
                if (StartsALine(more)) break;
                if (joined.empty()) joined = line;
                joined.pop_back();
                joined += more;
                whole = joined;
                valueEnd = next;
            }
            if (key != kNoKey && ParseValueLine(whole, nullptr)) {
                entries.push_back(Entry{At(begin), At(valueEnd), 0, true});
                lineNumber += static_cast<size_t>(std::count(text.begin() + static_cast<long>(end),
                                                             text.begin() + static_cast<long>(valueEnd), '\n'));
                end = valueEnd;
            } else {
                problem();
                keepLine();
            }
        } else {
            problem();
            keepLine();
        }
        begin = end;
    }
    return doc;
}

std::string_view HiveDocument::LineEnding(const Entry& e) const {
    const auto raw = Raw(e.begin, e.end);
    if (raw.empty() || raw.back() != '\n') return {};
    return raw.size() >= 2 && raw[raw.size() - 2] == '\r' ? raw.substr(raw.size() - 2) : raw.substr(raw.size() - 1);
}

HiveValue HiveDocument::ValueOf(const Entry& e) const {
    if (e.replacement) return replacements_[e.replacement - 1];
    return ParseValue(JoinContinued(Raw(e.begin, e.end))).value_or(HiveValue{});
}

std::string HiveDocument::Serialize() const {
    std::string out;
    out.reserve(text_->size() + 256);
    // Text written anew starts on a line of its own, even after a last line without its ending.
    const auto newLine = [&] {
        if (!out.empty() && out.back() != '\n') out += newline_;
    };
    if (!hasHeader_) out += "REGEDIT4" + newline_;
    for (const auto& section : sections_) {
        if (section.headerBegin != section.headerEnd) {
            out += Raw(section.headerBegin, section.headerEnd);
        } else if (!section.path.empty()) {
            newLine();
            out += newline_ + "[";
            out += section.path;
            out += "]" + newline_;
        }
        for (const auto& e : section.entries) {
            if (!e.replacement) {
                out += Raw(e.begin, e.end);
                continue;
            }
            newLine();
            out += SerializeValue(replacements_[e.replacement - 1]);
            const auto ending = LineEnding(e);
            out += ending.empty() ? std::string_view(newline_) : ending;
        }
    }
    return EncodeHiveText(encoding_, out, tail_);
}

bool HiveDocument::KeyExists(std::string_view path) const {
    if (keys_.count(path)) return true;
    if (!ancestors_) {
        ancestors_ = std::make_unique<PathSet>();
        for (const auto& [keyPath, index] : keys_) AddAncestors(*ancestors_, keyPath.text);
    }
    return ancestors_->count(path) != 0;
}

void HiveDocument::CreateKey(std::string_view path) {
    if (keys_.count(path)) return;
    addedPaths_.push_back(std::make_unique<const std::string>(path));
    AddSection(*addedPaths_.back(), 0, 0);
}

std::optional<HiveValue> HiveDocument::FindValue(std::string_view keyPath, std::string_view name) const {
    const auto key = keys_.find(keyPath);
    if (key == keys_.end()) return std::nullopt;
    const auto& values = ValuesOf(key->second);
    const auto at = values.find(name);
    if (at == values.end()) return std::nullopt;
    return ValueOf(sections_[at->second.section].entries[at->second.entry]);
}

void HiveDocument::SetValue(std::string_view keyPath, HiveValue value) {
    CreateKey(keyPath);
    auto& index = keys_.find(keyPath)->second;
    auto& values = ValuesOf(index);
    if (const auto at = values.find(value.name); at != values.end()) {
        auto& entry = sections_[at->second.section].entries[at->second.entry];
        value.name = ValueOf(entry).name;  // the stored name keeps the case it was written with
        if (entry.replacement) {
            replacements_[entry.replacement - 1] = std::move(value);
        } else {
            replacements_.push_back(std::move(value));
            entry.replacement = static_cast<uint32_t>(replacements_.size());
        }
        return;
    }
    // After the key's last value, so that the comments and blank lines after it stay below it.
    auto& entries = sections_[index.lastSection].entries;
    size_t at = entries.size();
    while (at > 0 && !entries[at - 1].isValue) --at;
    values[value.name] = ValueAt{index.lastSection, at};
    replacements_.push_back(std::move(value));
    entries.insert(entries.begin() + static_cast<long>(at),
                   Entry{0, 0, static_cast<uint32_t>(replacements_.size()), true});
}

}  // namespace orrin
