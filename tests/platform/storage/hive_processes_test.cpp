// Several processes on one hive: concurrent writers and a writer killed mid-write.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "platform/storage/hive.h"
#include "platform/storage/registry.h"
#include "tests/platform/storage/temp_home.h"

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

// The hive parses, and each name holds a value that some writer wrote whole.
void ExpectWholeValues(const std::set<int32_t>& allowed) {
    const auto snap = HiveFile::LocalMachine().Read();
    if (snap.state == HiveFile::State::Missing) return;  // killed before its first write
    ASSERT_EQ(snap.state, HiveFile::State::Ok);
    for (const char* name : kNames) {
        const HiveValue* v = snap.document.FindValue(kKey, name);
        if (!v) continue;
        ASSERT_EQ(v->type, REG_DWORD);
        ASSERT_EQ(v->data.size(), 4u);
        const int32_t n = v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) | (v->data[3] << 24);
        EXPECT_TRUE(allowed.count(n)) << name << " = " << n;
    }
}

TEST(HiveProcesses, ConcurrentWritersLeaveOneWritersValueForEachName) {
    storage_test::TempConfigHome home;
    const pid_t a = StartWriter(1000, 15);
    const pid_t b = StartWriter(2000, 15);
    int status = 0;
    ASSERT_EQ(waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(waitpid(b, &status, 0), b);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ExpectWholeValues({1000, 1001, 2000, 2001});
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

TEST(HiveProcesses, AWriterKilledMidWriteLeavesAHiveThatParsesAndNoPileOfTemporaries) {
    storage_test::TempConfigHome home;
    const auto folder = home.HivePath().parent_path();
    for (int round = 0; round < 8; ++round) {
        const pid_t w = StartWriter(3000, -1);
        // Once the writer is writing (a slow start must not make every kill come too early),
        // kill it at a different moment of its write each round.
        for (int waited = 0; waited < 1000 && !std::filesystem::exists(home.HivePath()); ++waited) usleep(10000);
        usleep(1000 + round * 1700);
        kill(w, SIGKILL);
        int status = 0;
        waitpid(w, &status, 0);
        ExpectWholeValues({3000, 3001});
        // The next writer removes what the last killed one left: never more than the newest.
        EXPECT_LE(LeftTemporaries(folder), 1) << "round " << round;
    }
    EXPECT_EQ(HiveFile::LocalMachine().Read().state, HiveFile::State::Ok);
    int status = 0;
    const pid_t last = StartWriter(3000, 1);
    ASSERT_EQ(waitpid(last, &status, 0), last);
    EXPECT_EQ(LeftTemporaries(folder), 0);
}

}  // namespace
}  // namespace orrin
