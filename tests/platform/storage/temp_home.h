/*
 * Gives storage tests a throwaway config folder and helpers that read and write whole files as
 * bytes. TempConfigHome changes the environment of the whole process, so it has to exist before
 * the tested code works out its path, and objects that overlap must end in reverse order.
 */
#pragma once
// A private config home for storage tests, without the toolkit that the
// other suites' support brings along.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace orrin::storage_test {

// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of the object.
class TempConfigHome {
public:
    TempConfigHome() {
        // mkdtemp replaces the six X in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "orrin-storage-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        if (const char* old = getenv("XDG_CONFIG_HOME")) old_ = old;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    ~TempConfigHome() {
        if (old_.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        std::error_code ec;
        // Folders get their owner's rights back first, since remove_all cannot empty one that
        // denies them.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would restore the variable and delete the folder a second time.
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;
    const std::filesystem::path& Path() const { return dir_; }
    std::filesystem::path HivePath() const { return dir_ / "veltrane" / "system.reg"; }

private:
    std::filesystem::path dir_;
    std::string old_;
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace orrin::storage_test
