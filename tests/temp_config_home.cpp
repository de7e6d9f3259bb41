/*
 * Gives a test its own config folder through the environment, restores the earlier setting
 * afterwards, and reads or writes whole files in binary.
 */
#include "tests/temp_config_home.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orrin::test {

TempConfigHome::TempConfigHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orrin-test-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the pattern then holds the real folder
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        // Kept apart from the value, so that a variable set to empty is restored as empty, not
        // unset.
        hadOld_ = true;
        oldValue_ = old;
    }
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    if (hadOld_) setenv("XDG_CONFIG_HOME", oldValue_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    namespace fs = std::filesystem;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    // Each folder gets its owner's rights back before the iterator steps into it.
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace orrin::test
