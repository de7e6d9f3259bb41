// The sandboxed helper: the same pixels as decoding in this process; and a
// helper that crashes, hangs, breaks its sandbox, asks for too much memory
// or is killed costs one photo, with one line saying why, and the next photo
// still comes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/fd.h"
#include "platform/photos/photo_decoder.h"
#include "platform/photos/photo_helper_client.h"
#include "tests/platform/photos/photo_files.h"

namespace orrin {
namespace {

// The bytes as an open file of their own, read only, as the folder opens them.
Fd FileWith(const std::vector<uint8_t>& bytes) {
    // The write leaves this descriptor's offset at the end of the bytes. Opening the same memory
    // again through /proc gives a separate open file with its offset at 0 and no write access. The
    // memory outlives `memory`, which closes on return, because the returned descriptor still
    // holds it.
    Fd memory(memfd_create("photo", MFD_CLOEXEC));
    EXPECT_EQ(write(memory.get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    return Fd(open(("/proc/self/fd/" + std::to_string(memory.get())).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The last setting is the test switch: with it on, a file whose text is "orrin-helper-fault:" and
// a fault's name makes the helper go wrong in that way. The default deadline is long, so only a
// test that wants a timeout passes a shorter one.
HelperSettings Settings(std::chrono::milliseconds deadline = std::chrono::milliseconds(20000)) {
    return HelperSettings{ORRIN_PHOTO_HELPER, deadline, true};
}

// This process's children: the helpers.
std::vector<pid_t> Children() {
    // Linux lists a child under the thread that started it, so the lists of every thread are
    // joined; reading the main thread's alone could miss a helper started from another.
    std::vector<pid_t> children;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
        for (pid_t pid; list >> pid;) children.push_back(pid);
    }
    closedir(tasks);
    return children;
}

// Keeps one decoder across several calls of Prepare, so a test can see what an earlier photo, or a
// helper lost on it, does to the next one.
struct Decoding {
    PhotoDecoder decoder;
    PhotoTarget target{64, 48, Framing::Fill};
    std::vector<uint16_t> pixels = std::vector<uint16_t>(64 * 48);
    explicit Decoding(HelperSettings settings) : decoder(HelperDecoding(std::move(settings))) {}
    Expected<void> Prepare(const std::vector<uint8_t>& bytes) {
        // Cleared first, so that ShowsQuadrants cannot pass on pixels left from the photo before.
        std::fill(pixels.begin(), pixels.end(), 0);
        Fd file = FileWith(bytes);
        return decoder.Prepare(file.get(), target, pixels);
    }
    // Samples 8 x 8 squares well inside two quadrants of 32 x 24: the one at (12, 8) is centred on
    // (16, 12), where red belongs, and the one at (44, 32) on (48, 36), where white belongs. The
    // tolerance of 24 leaves room for JPEG loss and 16-bit pixels.
    bool ShowsQuadrants() const {
        const test::Picture shown = test::Shown(pixels, 64, 48);
        return test::Near(test::MeanOf(shown, 12, 8, 8, 8), {255, 0, 0}, 24) &&
               test::Near(test::MeanOf(shown, 44, 32, 8, 8), {255, 255, 255}, 24);
    }
};

const std::vector<uint8_t>& GoodPhoto() {
    // Stored turned for orientation 8 and tagged with 8, so the quadrants stand upright only if
    // the EXIF tag is read and obeyed. Built on the first call and shared after that.
    static const std::vector<uint8_t> photo = test::WithExifOrientation(test::EncodeJpeg(test::StoredFor(test::Quadrants(64, 48), 8)), 8);
    return photo;
}

TEST(PhotoHelperTest, GivesThePixelsOfDecodingInProcess) {
    Decoding helper(Settings());
    ASSERT_TRUE(helper.Prepare(GoodPhoto()));
    PhotoDecoder inProcess(InProcessDecoding());
    std::vector<uint16_t> expected(64 * 48);
    Fd file = FileWith(GoodPhoto());
    ASSERT_TRUE(inProcess.Prepare(file.get(), helper.target, expected));
    EXPECT_EQ(helper.pixels, expected);
    // Equal buffers alone would also pass if both ways gave the same wrong picture, so the content
    // is checked too.
    EXPECT_TRUE(helper.ShowsQuadrants());
}

TEST(PhotoHelperTest, AHelperGoneWrongCostsOnePhoto) {
    const struct {
        const char* fault;
        const char* reason;
    } cases[] = {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer catches the fault, and its report reaches for files.
        {"crash", "forbids"},
#else
        {"crash", "crashed (SEGV)"},
#endif
        {"open", "forbids"},
        {"socket", "forbids"},
        {"execve", "forbids"},
        {"hang", "took more than 3 s"},
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizers' shadow memory leaves the helper no address-space limit
        {"hog", "not enough memory"},
#endif
    };
    // Three seconds lets the "hang" case end soon, and its expected reason names this figure. The
    // good photos in between have to come within the same deadline.
    Decoding decoding(Settings(std::chrono::milliseconds(3000)));
    // A good photo before the first fault shows that the helper works here at all, so a later
    // failure belongs to the fault.
    ASSERT_TRUE(decoding.Prepare(GoodPhoto()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The reason is searched for as a part of the message, which may say more around it.
        const Expected<void> made = decoding.Prepare(Text(std::string("orrin-helper-fault:") + c.fault));
        ASSERT_FALSE(made);
        EXPECT_NE(made.error().Message().find(c.reason), std::string::npos) << made.error().Message();
        // The same decoder goes on to a good photo at once, with no retry: a fault may cost its
        // own photo but not this one.
        const Expected<void> next = decoding.Prepare(GoodPhoto());
        ASSERT_TRUE(next) << next.error().Message();
        EXPECT_TRUE(decoding.ShowsQuadrants());
    }
    // One helper left behind by each case would make five or more children by now.
    EXPECT_LE(Children().size(), 2u) << "every helper that went wrong was ended";
}

TEST(PhotoHelperTest, AHelperKilledWhileItWaitsIsReplaced) {
    Decoding decoding(Settings());
    ASSERT_TRUE(decoding.Prepare(GoodPhoto()));
    const std::vector<pid_t> helpers = Children();
    // Exactly one child after one photo, so the process killed below is certainly the waiting
    // helper.
    ASSERT_EQ(helpers.size(), 1u);
    ASSERT_EQ(kill(helpers[0], SIGKILL), 0);
    // Until it is dead (a zombie, its socket closed), it is only dying.
    for (;;) {
        // Opened anew each time round, to read the present state, which is the third field after
        // the pid and the name. The loop ends only on Z, so it relies on the helper staying
        // unreaped until the next Prepare.
        std::ifstream stat("/proc/" + std::to_string(helpers[0]) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        if (state == "Z") break;
        std::this_thread::yield();
    }
    // The helper died between photos, so no photo is lost: this first attempt has to succeed with
    // a replacement.
    const Expected<void> next = decoding.Prepare(GoodPhoto());
    ASSERT_TRUE(next) << next.error().Message();
    EXPECT_TRUE(decoding.ShowsQuadrants());
}

TEST(PhotoHelperTest, WithoutTheTestSwitchAFaultFileIsJustText) {
    // The same text as the "crash" case, with the switch off: the helper must treat it as ordinary
    // bytes and refuse it as it would any text.
    Decoding decoding(HelperSettings{ORRIN_PHOTO_HELPER, std::chrono::milliseconds(20000), false});
    const Expected<void> made = decoding.Prepare(Text("orrin-helper-fault:crash"));
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().Message().find("not a picture"), std::string::npos) << made.error().Message();
}

TEST(PhotoHelperTest, TwoThreadsAtOnceEachGetTheirPhoto) {
    // Both threads share this one decoder, while each has its own file and its own pixels.
    PhotoDecoder decoder(HelperDecoding(Settings()));
    const std::vector<uint8_t> other = test::EncodeJpeg(test::Painted(64, 48, [](int32_t, int32_t) { return Rgb888{0, 0, 255}; }));
    for (int round = 0; round < 3; ++round) {
        std::vector<uint16_t> a(64 * 48), b(64 * 48);
        // Starts as a failure, so a result that its thread never sets cannot pass for success. The
        // results and pixels are read only after both joins.
        Expected<void> madeA = Fail("not run"), madeB = Fail("not run");
        std::thread first([&] {
            Fd file = FileWith(GoodPhoto());
            madeA = decoder.Prepare(file.get(), {64, 48, Framing::Fill}, a);
        });
        std::thread second([&] {
            Fd file = FileWith(other);
            madeB = decoder.Prepare(file.get(), {64, 48, Framing::Fill}, b);
        });
        first.join();
        second.join();
        ASSERT_TRUE(madeA && madeB);
        // The same square is red in one photo and blue in the other, so answers handed to the
        // wrong thread would show.
        EXPECT_TRUE(test::Near(test::MeanOf(test::Shown(a, 64, 48), 12, 8, 8, 8), {255, 0, 0}, 24));
        EXPECT_TRUE(test::Near(test::MeanOf(test::Shown(b, 64, 48), 12, 8, 8, 8), {0, 0, 255}, 24));
    }
}

TEST(PhotoHelperTest, APipeIsRefusedWithoutWaiting) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    // The writer stays open and writes nothing, so the pipe has neither data nor an end of file;
    // code that waited for either would not return.
    Fd reader(ends[0]), writer(ends[1]);
    Decoding decoding(Settings());
    std::vector<uint16_t> pixels(64 * 48);
    // Goes straight to the decoder, since Decoding::Prepare would first copy bytes into a regular
    // file.
    const Expected<void> made = decoding.decoder.Prepare(reader.get(), decoding.target, pixels);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().Message(), "not a regular file");
}

TEST(PhotoHelperTest, AMissingHelperFailsEachPhotoWithItsName) {
    // The path does not exist, so no helper can start; the good photo must fail with a message
    // that names the path.
    Decoding decoding(HelperSettings{"/nonexistent/orrin-photo-helper", std::chrono::milliseconds(20000), false});
    const Expected<void> made = decoding.Prepare(GoodPhoto());
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().Message().find("/nonexistent/orrin-photo-helper"), std::string::npos) << made.error().Message();
}

}  // namespace
}  // namespace orrin
