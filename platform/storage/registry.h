#pragma once
// The registry class over the file-backed hive (see hive_file.h). One
// TRegistry is one open handle: a root, at most one open key, released when
// it is closed or destroyed. Opening a key reads the hive once; reads through
// the handle use what was read. Writes are gathered while the key is open and
// replace the file once when it is closed, on the file read afresh under the
// lock: the values written through one open key land together, never mixed
// with another process's.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/exception.h"

namespace orrin {

enum class HKEY : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
};
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// A write that failed, with the reason the file system gave ("<file>: <why>").
class ERegistryWriteError : public ERegistryException {
public:
    ERegistryWriteError(const std::string& message, std::string reason)
        : ERegistryException(message), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// Where the program keeps its hive, and the name its reports start with: the
// store has no program of its own to name. Given before the first key is
// opened; until then every open fails.
struct RegistryHome {
    std::string folder;   // below the user's configuration folder ($XDG_CONFIG_HOME, or ~/.config)
    std::string program;  // "<program>: <text>" on standard error
};
void SetRegistryHome(RegistryHome home);

// Trouble with the store that a user should hear of without being stopped by
// it: one line "<program>: <text>" on standard error, each text once a process.
void ReportRegistryTrouble(const std::string& text);
// Where the reports go instead (tests); nothing restores standard error.
void SetRegistryTroubleSink(std::function<void(const std::string&)> sink);

struct HiveValue;

class TRegistry {
public:
    explicit TRegistry(uint32_t access = KEY_ALL_ACCESS);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    TRegistry(TRegistry&&) noexcept;
    TRegistry& operator=(TRegistry&&) noexcept;

    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root);  // closes an open key first

    // Opens the key below the root (no leading backslash); with canCreate the
    // key and its parents are created. Reports success; never throws (a key
    // open before is closed, and a failure to store its writes is reported on
    // standard error).
    bool OpenKey(const std::string& key, bool canCreate);
    // Stores the values written since the key was opened, as one replacement
    // of the file. Throws ERegistryWriteError "'%s' の設定に失敗しました", named after
    // the first of them, when the file cannot be written; the key is closed
    // and the writes are dropped either way. The destructor closes too, and
    // reports such a failure on standard error.
    void CloseKey();
    bool HasOpenKey() const { return openKey_.has_value(); }

    // Throws ERegistryException: "'%s' の取得に失敗しました" when there is no
    // open key, the value is missing or longer than 4 bytes; "'%s' のデータ型が不正です"
    // when it is not a REG_DWORD.
    int32_t ReadInteger(const std::string& name);
    // Throws ERegistryWriteError "'%s' の設定に失敗しました" when there is no open
    // key or the hive cannot be written. Reads see the value at once; the
    // file has it once the key is closed.
    void WriteInteger(const std::string& name, int32_t value);

    // Whether the open key holds the value, of whatever type.
    bool ValueExists(const std::string& name);

    // A REG_SZ (or REG_EXPAND_SZ, not expanded) value's text without its
    // terminating zero; a zero inside the data stays, for the caller to judge.
    // Throws ERegistryException: "'%s' の取得に失敗しました" when there is no open
    // key or the value is missing; "'%s' のデータ型が不正です" for any other type.
    std::string ReadString(const std::string& name);
    // Stores `value` as REG_SZ: any bytes but zero (a path on this system need
    // not be UTF-8). Fails as WriteInteger does.
    void WriteString(const std::string& name, const std::string& value);

private:
    struct Hive;
    void Write(const std::string& name, uint32_t type, std::vector<uint8_t> data);
    // The open key's value, read afresh after a failed write; null when missing.
    std::optional<HiveValue> Find(const std::string& name);
    void CloseKeyReporting() noexcept;
    uint32_t access_;
    HKEY root_ = HKEY::HKEY_CURRENT_USER;
    std::optional<std::string> openKey_;  // full path below the root, as opened
    std::unique_ptr<Hive> hive_;          // what the open read, kept while the key is open
    std::string openFailure_;             // why the last open failed
};

}  // namespace orrin
