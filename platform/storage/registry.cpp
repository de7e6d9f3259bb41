#include "platform/storage/registry.h"

#include "platform/core/exception.h"
#include "platform/storage/hive.h"

namespace orrin {
namespace {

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

// Every root lives in the one hive file; the key paths carry the root's name.
HiveFile HiveFor(HKEY) { return HiveFile::LocalMachine(); }

[[noreturn]] void ReadFailed(const std::string& name) {
    throw ERegistryException(FormatMessage("'%s' の取得に失敗しました", name));
}

}  // namespace

TRegistry::TRegistry(uint32_t access) : access_(access) {}
TRegistry::~TRegistry() { CloseKey(); }
TRegistry::TRegistry(TRegistry&&) noexcept = default;
TRegistry& TRegistry::operator=(TRegistry&&) noexcept = default;

void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    root_ = root;
}

void TRegistry::CloseKey() { openKey_.reset(); }

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    std::string relative = key;
    while (!relative.empty() && relative.front() == '\\') relative.erase(relative.begin());
    while (!relative.empty() && relative.back() == '\\') relative.pop_back();
    const std::string full = relative.empty() ? RootName(root_) : std::string(RootName(root_)) + "\\" + relative;

    const HiveFile hive = HiveFor(root_);
    // Asking for write access needs a hive that can be written, as opening a
    // key for full access does where the user may not write.
    if ((access_ & KEY_SET_VALUE) && !hive.Writable()) return false;
    const auto snap = hive.Read();
    if (snap.state == HiveFile::State::Unusable || snap.state == HiveFile::State::Unparseable) return false;
    if (relative.empty() || snap.document.KeyExists(full)) {
        openKey_ = full;
        return true;
    }
    if (!canCreate) return false;
    if (!hive.Update([&](HiveDocument& d) { d.CreateKey(full); })) return false;
    openKey_ = full;
    return true;
}

int32_t TRegistry::ReadInteger(const std::string& name) {
    if (!openKey_) ReadFailed(name);
    const auto snap = HiveFor(root_).Read();
    if (snap.state != HiveFile::State::Ok) ReadFailed(name);
    const HiveValue* value = snap.document.FindValue(*openKey_, name);
    // The value is read into a 4-byte buffer: more data does not fit.
    if (!value || value->data.size() > 4) ReadFailed(name);
    if (value->type != REG_DWORD) throw ERegistryException(FormatMessage("'%s' のデータ型が不正です", name));
    uint32_t bits = 0;
    for (size_t i = 0; i < value->data.size(); ++i) bits |= static_cast<uint32_t>(value->data[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    const auto failed = [&] { return ERegistryException(FormatMessage("'%s' の設定に失敗しました", name)); };
    if (!openKey_ || !(access_ & KEY_SET_VALUE)) throw failed();
    const auto bits = static_cast<uint32_t>(value);
    HiveValue v{name, REG_DWORD, {}};
    for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    const std::string key = *openKey_;
    if (!HiveFor(root_).Update([&](HiveDocument& d) { d.SetValue(key, v); })) throw failed();
}

}  // namespace orrin
