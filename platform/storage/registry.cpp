/*
 * Maps a registry-style handle onto one hive file. A successful OpenKey reads the file into a
 * snapshot, Find answers the reads from it, and Write puts a value both into the snapshot and into
 * a pending list. CloseKey replays that list onto the file through Update. The folder given to
 * SetRegistryHome is process-wide state behind a mutex, looked up again at each OpenKey.
 */
#include "platform/storage/registry.h"

#include "platform/storage/hive_file.h"

#include <mutex>
#include <vector>

namespace orrin {
namespace {

// The one access bit tested here: KEY_ALL_ACCESS (0xF003F) contains it, KEY_READ (0x20019) does
// not.
constexpr uint32_t KEY_SET_VALUE = 0x0002;

const char* RootName(HKEY root) {
    switch (root) {
        case HKEY::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
        case HKEY::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
        case HKEY::HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
        case HKEY::HKEY_USERS: return "HKEY_USERS";
    }
    return "HKEY_CURRENT_USER";
}

std::mutex& HomeMutex() {
    static std::mutex m;
    return m;
}
std::string& HomeFolder() {
    static std::string folder;
    return folder;
}

// Every root lives in the one hive file; the key paths carry the root's name.
std::optional<HiveFile> HiveFor(HKEY) {
    std::lock_guard lock(HomeMutex());
    if (HomeFolder().empty()) return std::nullopt;
    return HiveFile::InConfigHome(HomeFolder());
}

[[noreturn]] void ReadFailed(const std::string& name) {
    throw ERegistryException(FormatMessage("'%s' の取得に失敗しました", name));
}

[[noreturn]] void WrongType(const std::string& name) {
    throw ERegistryException(FormatMessage("'%s' のデータ型が不正です", name));
}

}  // namespace

void SetRegistryHome(RegistryHome home) {
    SetHiveTroubleProgram(std::move(home.program));
    std::lock_guard lock(HomeMutex());
    HomeFolder() = std::move(home.folder);
}

void ReportRegistryTrouble(const std::string& text) { ReportHiveTrouble(text); }
void SetRegistryTroubleSink(std::function<void(const std::string&)> sink) { SetHiveTroubleSink(std::move(sink)); }

struct TRegistry::Hive {
    HiveFile file;
    HiveFile::Snapshot snapshot;
    std::vector<HiveValue> written;  // since the key was opened, for the file at close

    // Replays in the order written, so of two writes to one name the later is applied last. Used
    // on the file at close and on a snapshot read afresh in Find.
    void ApplyWritten(HiveDocument& document, const std::string& key) const {
        for (const auto& v : written) document.SetValue(key, v);
    }
};

TRegistry::TRegistry(uint32_t access) : access_(access) {}
TRegistry::~TRegistry() { CloseKeyReporting(); }
TRegistry::TRegistry(TRegistry&&) noexcept = default;
TRegistry& TRegistry::operator=(TRegistry&& other) noexcept {
    if (this != &other) {
        CloseKeyReporting();
        access_ = other.access_;
        root_ = other.root_;
        openKey_ = std::move(other.openKey_);
        hive_ = std::move(other.hive_);
        openFailure_ = std::move(other.openFailure_);
        // A moved-from optional still holds a value: without the reset `other` would claim an open
        // key with no hive behind it.
        other.openKey_.reset();
    }
    return *this;
}

void TRegistry::SetRootKey(HKEY root) {
    CloseKeyReporting();
    root_ = root;
}

void TRegistry::CloseKey() {
    // The members are emptied before the file is touched, so the handle is already closed when a
    // failed store throws below. openKey_ needs its own reset, since moving from an optional does
    // not empty it.
    const auto key = std::move(openKey_);
    const auto hive = std::move(hive_);
    openKey_.reset();
    if (!key || !hive || hive->written.empty()) return;
    const auto written =
        hive->file.Update(hive->snapshot, [&](HiveDocument& d) { hive->ApplyWritten(d, *key); });
    if (!written)
        throw ERegistryWriteError(FormatMessage("'%s' の設定に失敗しました", hive->written.front().name),
                                  written.failure);
}

// The close used by the destructor, move assignment, SetRootKey and OpenKey: a failed store
// becomes a report, and any other exception from CloseKey ends here silently.
void TRegistry::CloseKeyReporting() noexcept {
    try {
        CloseKey();
    } catch (const ERegistryWriteError& e) {
        ReportHiveTrouble("settings could not be stored: " + e.Reason());
    } catch (...) {
    }
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKeyReporting();
    std::string relative = key;
    while (!relative.empty() && relative.front() == '\\') relative.erase(relative.begin());
    while (!relative.empty() && relative.back() == '\\') relative.pop_back();
    // Under HKEY_CURRENT_USER, both "\Software\X\" and "Software\X" give
    // "HKEY_CURRENT_USER\Software\X"; a key of nothing but backslashes gives the root itself.
    const std::string full = relative.empty() ? RootName(root_) : std::string(RootName(root_)) + "\\" + relative;

    auto file = HiveFor(root_);
    if (!file) {
        openFailure_ = "the program has given no folder for its settings";
        return false;
    }
    auto hive = std::make_unique<Hive>(Hive{std::move(*file), {}, {}});
    // Asking for write access needs a hive that can be written, as opening a
    // key for full access does where the user may not write.
    if (access_ & KEY_SET_VALUE) {
        if (auto why = hive->file.WhyNotWritable()) {
            openFailure_ = std::move(*why);
            return false;
        }
    }
    hive->snapshot = hive->file.Read();
    if (hive->snapshot.state == HiveFile::State::Unusable) {
        openFailure_ = hive->file.Target().string() + ": cannot be read";
        return false;
    }
    // The root itself is taken as present even in an empty hive; only a key below it has to exist
    // or be created.
    if (!relative.empty() && !hive->snapshot.document.KeyExists(full)) {
        if (!canCreate) {
            openFailure_ = full + ": no such key";
            return false;
        }
        if (auto written = hive->file.Update(hive->snapshot, [&](HiveDocument& d) { d.CreateKey(full); }); !written) {
            openFailure_ = written.failure;
            return false;
        }
    }
    // Set only past every failure return, so a failed open leaves the handle closed, with
    // openFailure_ as the reason that Write quotes.
    openKey_ = full;
    hive_ = std::move(hive);
    openFailure_.clear();
    return true;
}

std::optional<HiveValue> TRegistry::Find(const std::string& name) {
    if (!openKey_) return std::nullopt;
    if (hive_->snapshot.state == HiveFile::State::Unusable) {  // after a failed write
        hive_->snapshot = hive_->file.Read();
        // The file lacks this handle's pending writes, so they are laid over the fresh document to
        // stay visible to reads.
        hive_->ApplyWritten(hive_->snapshot.document, *openKey_);
    }
    return hive_->snapshot.document.FindValue(*openKey_, name);
}

bool TRegistry::ValueExists(const std::string& name) { return Find(name).has_value(); }

int32_t TRegistry::ReadInteger(const std::string& name) {
    const auto value = Find(name);
    // The value is read into a 4-byte buffer: more data does not fit.
    if (!value || value->data.size() > 4) ReadFailed(name);
    if (value->type != REG_DWORD) WrongType(name);
    uint32_t bits = 0;
    // Lowest byte first: 2C 01 00 00 gives 0x12C, 300. With fewer than four bytes the missing high
    // ones count as zero.
    for (size_t i = 0; i < value->data.size(); ++i) bits |= static_cast<uint32_t>(value->data[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

std::string TRegistry::ReadString(const std::string& name) {
    const auto value = Find(name);
    if (!value) ReadFailed(name);
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) WrongType(name);
    // Every trailing zero goes, not just one: 'a' 'b' 0 0 gives "ab", while 'a' 0 'b' 0 keeps its
    // inner zero.
    auto end = value->data.end();
    while (end != value->data.begin() && end[-1] == 0) --end;
    return std::string(value->data.begin(), end);
}

void TRegistry::Write(const std::string& name, uint32_t type, std::vector<uint8_t> data) {
    const auto failed = [&](std::string reason) {
        return ERegistryWriteError(FormatMessage("'%s' の設定に失敗しました", name), std::move(reason));
    };
    if (!openKey_) throw failed(openFailure_.empty() ? "no key is open" : openFailure_);
    if (!(access_ & KEY_SET_VALUE)) throw failed("the key is open for reading only");
    HiveValue v{name, type, std::move(data)};
    // A store that cannot take the value fails this write, not the close.
    if (auto why = hive_->file.WhyNotWritable()) throw failed(std::move(*why));
    const auto state = hive_->snapshot.state;
    // An unusable snapshot is not updated; the value waits in `written`, and Find lays it over the
    // document when it reads the file again.
    if (state == HiveFile::State::Ok || state == HiveFile::State::Missing) hive_->snapshot.document.SetValue(*openKey_, v);
    hive_->written.push_back(std::move(v));
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    std::vector<uint8_t> data;
    // The shifts work on the unsigned bits, so -2 is stored as FE FF FF FF and ReadInteger
    // restores it.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    Write(name, REG_DWORD, std::move(data));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    // A zero would end the text early for every reader: the write fails instead.
    if (value.find('\0') != std::string::npos)
        throw ERegistryWriteError(FormatMessage("'%s' の設定に失敗しました", name), "the text holds a zero byte");
    std::vector<uint8_t> data(value.begin(), value.end());
    data.push_back(0);
    Write(name, REG_SZ, std::move(data));
}

}  // namespace orrin
