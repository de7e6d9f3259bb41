#include "tests/test_support.h"

#include "platform/forms/application.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orrin::test {

TempConfigHome::TempConfigHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orrin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        hadOld_ = true;
        oldValue_ = old;
    }
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    if (hadOld_) setenv("XDG_CONFIG_HOME", oldValue_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
}

void StartApplicationRun() {
    static char name[] = "/usr/bin/orrin";
    static char* argv[] = {name, nullptr};
    static int argc = 1;  // Qt keeps a reference to it
    Application().Initialize(argc, argv);
}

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
