// How a write reaches the disk, seen from outside: the writer runs with a
// preloaded recorder of its file calls.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/temp_config_home.h"

namespace orrin {
namespace {

struct Call {
    std::string name;
    std::vector<std::string> args;
};

std::vector<Call> RecordedCalls(const std::filesystem::path& hive, const std::filesystem::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("LD_PRELOAD", ORRIN_FILE_CALL_RECORDER, 1);
        setenv("ORRIN_FILE_CALLS", log.c_str(), 1);
        // A sanitized writer wants its runtime first; the recorder comes first here.
        const char* asan = getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        execl(ORRIN_HIVE_WRITE_PROBE, ORRIN_HIVE_WRITE_PROBE, hive.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<Call> calls;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Call call;
        words >> call.name;
        for (std::string w; words >> w;) call.args.push_back(w);
        calls.push_back(std::move(call));
    }
    return calls;
}

// The temporary is flushed after its last write and before the rename that
// makes it the hive, and the folder is flushed after the rename, so a power
// cut leaves the old hive or the new one. The hive itself is never opened
// for writing.
TEST(HiveDurability, TheNewHiveIsOnTheDiskBeforeItReplacesTheOld) {
    test::TempConfigHome home;
    const auto hive = home.HivePath();
    test::WriteFile(hive, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Other]\n\"A\"=dword:00000001\n");
    const auto calls = RecordedCalls(hive, home.Path() / "calls.log");
    ASSERT_FALSE(calls.empty()) << "the recorder recorded nothing";

    size_t renamed = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "rename" && calls[i].args.size() == 3 && calls[i].args[2] == hive.string()) renamed = i;
    ASSERT_LT(renamed, calls.size()) << "no rename onto the hive";
    EXPECT_EQ(calls[renamed].args[0], "0");
    const std::filesystem::path temp = calls[renamed].args[1];
    EXPECT_EQ(temp.parent_path(), hive.parent_path());
    EXPECT_EQ(temp.filename().string().rfind(".system.reg.tmp-", 0), 0u) << temp;

    size_t opened = renamed;
    for (size_t i = 0; i < renamed; ++i)
        if (calls[i].name == "open" && calls[i].args.size() == 3 && calls[i].args[2] == temp.string()) opened = i;
    ASSERT_LT(opened, renamed) << "the temporary was not opened before the rename";
    const std::string fd = calls[opened].args[0];
    size_t lastWrite = opened, flushed = opened;
    for (size_t i = opened + 1; i < renamed; ++i) {
        if (calls[i].args.empty() || calls[i].args[0] != fd) continue;
        if (calls[i].name == "write") lastWrite = i;
        if (calls[i].name == "fsync" && calls[i].args.at(1) == "0") flushed = i;
    }
    EXPECT_GT(lastWrite, opened) << "nothing written to the temporary";
    EXPECT_GT(flushed, lastWrite) << "the temporary is not flushed after its last write and before the rename";

    bool folderFlushed = false;
    for (size_t i = renamed + 1; i < calls.size(); ++i) {
        if (calls[i].name != "open" || calls[i].args.size() != 3 || calls[i].args[2] != hive.parent_path().string())
            continue;
        for (size_t j = i + 1; j < calls.size() && !folderFlushed; ++j)
            folderFlushed = calls[j].name == "fsync" && calls[j].args[0] == calls[i].args[0] && calls[j].args[1] == "0";
    }
    EXPECT_TRUE(folderFlushed) << "the folder is not flushed after the rename";

    for (const auto& c : calls) {
        if (c.name != "open" || c.args.size() != 3 || c.args[2] != hive.string()) continue;
        const int flags = std::stoi(c.args[1], nullptr, 16);
        EXPECT_EQ(flags & (O_WRONLY | O_RDWR | O_TRUNC), 0) << "the hive opened for writing";
    }
    EXPECT_NE(test::ReadFile(hive).find("\"Speed\"=dword:00000007"), std::string::npos);
}

}  // namespace
}  // namespace orrin
