// Several processes on one hive: concurrent writers, and writers killed
// mid-write while another process keeps reading.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "platform/storage/hive_file.h"
#include "platform/storage/registry.h"
#include "tests/temp_config_home.h"

namespace orrin {
namespace {

const char* kNames[] = {"Speed", "Speed2", "Picture", "Count", "Picture2", "Count2", "Picture3", "Count3"};
const std::string kPath = "Software\\Veltrane\\ScreenSaver\\Orrin1";
const std::string kKey = "HKEY_LOCAL_MACHINE\\" + kPath;

// Writes every name with `value` `rounds` times (forever when rounds < 0), then exits.
pid_t StartWriter(int32_t value, int rounds) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    TRegistry r;
    r.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    if (!r.OpenKey(kPath, true)) _exit(2);
    for (int i = 0; rounds < 0 || i < rounds; ++i)
        for (const char* name : kNames) r.WriteInteger(name, value + i % 2);
    _exit(0);
}

// What a reader sees of the hive once a writer has written it whole at least
// once: a file that reads without a fault, nothing set aside, values only
// ever added (the writers never remove one), each one a value some writer
// wrote whole.
class HiveWatcher {
public:
    explicit HiveWatcher(std::set<int32_t> allowed) : allowed_(std::move(allowed)) {}

    void Look(const std::filesystem::path& hivePath, const std::string& when) {
        const auto snap = HiveFile::LocalMachine().Read();
        if (!written_ && snap.state == HiveFile::State::Missing) return;  // before the first write
        ASSERT_EQ(snap.state, HiveFile::State::Ok) << when;
        ASSERT_TRUE(snap.document.Problems().empty()) << when << ": " << snap.document.Problems()[0].text;
        if (!written_ && !snap.document.KeyExists(kKey)) return;
        written_ = true;
        ASSERT_TRUE(snap.document.KeyExists(kKey)) << when;
        size_t present = 0;
        for (const char* name : kNames) {
            const auto v = snap.document.FindValue(kKey, name);
            if (!v) continue;
            ++present;
            ASSERT_EQ(v->type, REG_DWORD) << when;
            ASSERT_EQ(v->data.size(), 4u) << when;
            const int32_t n = v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) | (v->data[3] << 24);
            EXPECT_TRUE(allowed_.count(n)) << when << ": " << name << " = " << n;
        }
        ASSERT_GE(present, mostPresent_) << when << ": values lost";
        mostPresent_ = present;
        for (const auto& e : std::filesystem::directory_iterator(hivePath.parent_path()))
            ASSERT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << when;
    }

private:
    std::set<int32_t> allowed_;
    bool written_ = false;
    size_t mostPresent_ = 0;
};

TEST(HiveProcesses, ConcurrentWritersLeaveOneWritersValueForEachName) {
    test::TempConfigHome home;
    const pid_t a = StartWriter(1000, 15);
    const pid_t b = StartWriter(2000, 15);
    int status = 0;
    ASSERT_EQ(waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(waitpid(b, &status, 0), b);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    HiveWatcher watcher({1000, 1001, 2000, 2001});
    watcher.Look(home.HivePath(), "after both");
    // Every name was written by both; none may be missing.
    const auto snap = HiveFile::LocalMachine().Read();
    for (const char* name : kNames) EXPECT_TRUE(snap.document.FindValue(kKey, name)) << name;
}

// The temporaries that killed writers left beside the hive.
int LeftTemporaries(const std::filesystem::path& folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".system.reg.tmp-")) ++n;
    return n;
}

// Other keys make each write long enough that a reader and a kill often
// land inside one.
std::string OtherKeys() {
    std::string text = "REGEDIT4\n";
    for (int k = 0; k < 200; ++k) {
        text += "\n[HKEY_LOCAL_MACHINE\\Software\\Other" + std::to_string(k) + "]\n";
        for (int v = 0; v < 20; ++v) text += "\"Value" + std::to_string(v) + "\"=\"some text of the other program\"\n";
    }
    return text;
}

TEST(HiveProcesses, AWriterKilledMidWriteNeverLeavesACutHive) {
    test::TempConfigHome home;
    const auto folder = home.HivePath().parent_path();
    test::WriteFile(home.HivePath(), OtherKeys());
    HiveWatcher watcher({3000, 3001});
    for (int round = 0; round < 8; ++round) {
        const std::string name = "round " + std::to_string(round);
        const pid_t w = StartWriter(3000, -1);
        // Read all the while it writes, then kill it at a different moment of its write each round.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60 + round * 17);
        while (std::chrono::steady_clock::now() < until) {
            watcher.Look(home.HivePath(), name + ", while writing");
            if (::testing::Test::HasFatalFailure()) break;
        }
        kill(w, SIGKILL);
        int status = 0;
        waitpid(w, &status, 0);
        if (::testing::Test::HasFatalFailure()) return;
        watcher.Look(home.HivePath(), name + ", after the kill");
        if (::testing::Test::HasFatalFailure()) return;
        // The next writer removes what the last killed one left: never more than the newest.
        EXPECT_LE(LeftTemporaries(folder), 1) << name;
    }
    int status = 0;
    const pid_t last = StartWriter(3000, 1);
    ASSERT_EQ(waitpid(last, &status, 0), last);
    EXPECT_EQ(LeftTemporaries(folder), 0);
    watcher.Look(home.HivePath(), "at the end");
}

}  // namespace
}  // namespace orrin
