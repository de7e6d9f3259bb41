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

// Writes every name with `value` through one open key, as a save does.
void WriteAll(int32_t value) {
    SetRegistryHome({"veltrane", "orrin"});
    TRegistry r;
    r.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    if (!r.OpenKey(kPath, true)) _exit(2);
    for (const char* name : kNames) r.WriteInteger(name, value);
    r.CloseKey();
}

// Writes every name with `value` `rounds` times (forever when rounds < 0), then exits.
pid_t StartWriter(int32_t value, int rounds) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (int i = 0; rounds < 0 || i < rounds; ++i) WriteAll(value + i % 2);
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
        const auto snap = HiveFile::InConfigHome("veltrane").Read();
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
    const auto snap = HiveFile::InConfigHome("veltrane").Read();
    for (const char* name : kNames) EXPECT_TRUE(snap.document.FindValue(kKey, name)) << name;
}

// Other keys make each write long enough that a reader and a kill often
// land inside one.
std::string OtherKeys(int keys = 200) {
    std::string text = "REGEDIT4\n";
    for (int k = 0; k < keys; ++k) {
        text += "\n[HKEY_LOCAL_MACHINE\\Software\\Other" + std::to_string(k) + "]\n";
        for (int v = 0; v < 20; ++v) text += "\"Value" + std::to_string(v) + "\"=\"some text of the other program\"\n";
    }
    return text;
}

// The eight values as the file holds them now, e.g. " 1003 1003 ... 1003".
std::string StoredSet(std::set<int32_t>& seen) {
    const auto snap = HiveFile::InConfigHome("veltrane").Read();
    std::string values;
    seen.clear();
    for (const char* name : kNames) {
        const auto v = snap.document.FindValue(kKey, name);
        const int32_t n = v && v->data.size() == 4 ? v->data[0] | (v->data[1] << 8) : -1;
        seen.insert(n);
        values += " " + std::to_string(n);
    }
    return values;
}

// Two saves at the same moment, on a file padded so that every write takes a
// while: at every moment a reader looks, and at the end, the file holds one
// save's eight values or the other's (or those before), never a mix.
TEST(HiveProcesses, TwoSavesAtOnceLeaveOneSetWhole) {
    test::TempConfigHome home;
    test::WriteFile(home.HivePath(), OtherKeys(2000));
    WriteAll(0);
    for (int round = 0; round < 5; ++round) {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = fork();
            if (writers[w] == 0) {
                close(go[1]);
                char c;
                if (read(go[0], &c, 1) < 0) _exit(3);  // both start when the pipe closes
                WriteAll(1000 * (w + 1) + round);
                _exit(0);
            }
        }
        close(go[0]);
        close(go[1]);
        std::set<int32_t> seen;
        std::string firstMix;
        for (int running = 2; running > 0;) {
            const std::string values = StoredSet(seen);
            if (seen.size() != 1 && firstMix.empty()) firstMix = values;
            for (pid_t& w : writers) {
                int status = 0;
                if (w > 0 && waitpid(w, &status, WNOHANG) == w) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                    w = -1;
                    --running;
                }
            }
        }
        EXPECT_EQ(firstMix, "") << "round " << round << ", seen while saving";
        const std::string values = StoredSet(seen);
        EXPECT_EQ(seen.size(), 1u) << "round " << round << ":" << values;
        EXPECT_GE(*seen.begin(), 1000) << "round " << round << ":" << values;
    }
}

// The temporaries that killed writers left beside the hive.
int LeftTemporaries(const std::filesystem::path& folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".system.reg.tmp-")) ++n;
    return n;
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
