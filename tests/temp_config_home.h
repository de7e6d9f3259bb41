#pragma once
// A private config home per test, and whole-file reads and writes; no Qt,
// so that the storage tests can have them too.

#include <filesystem>
#include <string>

namespace orrin::test {

// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of the
// object, and removes the folder afterwards even where a test took away
// its own permissions on folders inside it.
class TempConfigHome {
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;
    const std::filesystem::path& Path() const { return dir_; }
    std::filesystem::path HivePath() const { return dir_ / "veltrane" / "system.reg"; }

private:
    std::filesystem::path dir_;
    std::string oldValue_;
    bool hadOld_ = false;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace orrin::test
