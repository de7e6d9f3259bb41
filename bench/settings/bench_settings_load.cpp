// LoadSettings from a hive file of about 16 MB that holds other programs'
// keys besides Orrin's: many keys of a few values, or one key of many values.
// The target is well under half a second a load. And the dialog's OK on such
// a file: its eight values in one replacement of the file (the counter
// "replacements" is how many writes the lock file counted per OK).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "settings/settings_store.h"

namespace {

constexpr size_t kTargetBytes = 16u << 20;

const std::string kOrrin =
    "[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n"
    "\"Speed\"=dword:00000032\n\"Speed2\"=dword:00000032\n\"Picture\"=dword:00000001\n\"Count\"=dword:00000001\n"
    "\"Picture2\"=dword:00000001\n\"Count2\"=dword:00000001\n\"Picture3\"=dword:00000001\n\"Count3\"=dword:00000001\n";

// Orrin's key last, after everything else, just under the size limit.
std::string Hive(bool manyKeys) {
    std::string text = "REGEDIT4\n\n";
    const size_t room = kTargetBytes - kOrrin.size() - 64;
    if (!manyKeys) text += "[HKEY_LOCAL_MACHINE\\Software\\Other\\Big]\n";
    for (size_t n = 0;; ++n) {
        std::string part = manyKeys ? "[HKEY_LOCAL_MACHINE\\Software\\Other\\Key" + std::to_string(n) +
                                          "]\n\"Name\"=\"value of key " + std::to_string(n) + "\"\n\"Size\"=dword:" +
                                          std::string(8 - std::min<size_t>(8, std::to_string(n % 99999999).size()), '0') +
                                          std::to_string(n % 99999999) + "\n\n"
                                    : "\"Value" + std::to_string(n) + "\"=hex:01,02,03\n";
        if (text.size() + part.size() > room) break;
        text += part;
    }
    if (!manyKeys) text += "\n";
    return text + kOrrin;
}

class ConfigHome {
public:
    explicit ConfigHome(const std::string& hive) {
        std::string pattern = (std::filesystem::temp_directory_path() / "orrin-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(dir_ / "veltrane");
        std::ofstream(dir_ / "veltrane" / "system.reg", std::ios::binary) << hive;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    ~ConfigHome() { std::filesystem::remove_all(dir_); }
    // The writes of the hive so far, as its lock file counts them.
    int64_t Writes() const {
        int64_t n = 0;
        const int fd = ::open((dir_ / "veltrane" / "system.reg.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 0;
        if (::pread(fd, &n, sizeof n, 0) != static_cast<ssize_t>(sizeof n)) n = 0;
        ::close(fd);
        return n;
    }

private:
    std::filesystem::path dir_;
};

void LoadFromSixteenMegabytes(benchmark::State& state) {
    const std::string hive = Hive(state.range(0) != 0);
    ConfigHome home(hive);
    for (auto _ : state) benchmark::DoNotOptimize(orrin::LoadSettings());
    state.counters["file_MB"] = static_cast<double>(hive.size()) / (1 << 20);
    state.SetLabel(state.range(0) ? "many keys" : "many values in one key");
}
BENCHMARK(LoadFromSixteenMegabytes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void SaveToSixteenMegabytes(benchmark::State& state) {
    ConfigHome home(Hive(true));
    const int64_t before = home.Writes();
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        orrin::WriteSettings(*orrin::OpenSettingsKey(), orrin::SaverSettings{round, round, 1, 1, 1, 1, 1, 1});
    }
    state.counters["replacements"] =
        static_cast<double>(home.Writes() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(SaveToSixteenMegabytes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
