#pragma once
// Shared test fixtures: a private config home per test and a QApplication.

#include <filesystem>
#include <string>

namespace orrin::test {

// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of the object.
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

// A fresh run of the application object, as start-up leaves it for a program
// called orrin: not ending, signal and resume handlers installed.
void StartApplicationRun();

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace orrin::test
