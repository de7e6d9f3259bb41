// Start-up of the full-screen saver: the time from the window's creation
// (its creation handler, which takes the display and prepares the surfaces it
// shows first) to its first flip and to the flip by which all ten pictures are
// on their surfaces, beside the time of only decoding the ten pictures, and
// the peak memory of the process.
//
//   bench_saver_startup [WxH]     offscreen screen of that size (1920x1080)
//   DISPLAY=:1 bench_saver_startup   the X server's screen instead
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "artwork/picture_set.h"
#include "platform/forms/application.h"
#include "platform/imaging/jpeg_image.h"
#include "saver/Main.h"

namespace orrin {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// The saver window with the time of its first flip taken as it is presented.
class TimedTForm1 : public TForm1 {
public:
    TimedTForm1() { Display().RedirectFrames(&timed_); }
    ~TimedTForm1() override { Display().RedirectFrames(nullptr); }
    std::optional<Clock::time_point> firstFlip;
    std::optional<Clock::time_point> allPictures;  // the first flip with every picture on its surface

private:
    class Timed final : public Presenter {
    public:
        explicit Timed(TimedTForm1& owner) : owner_(owner) {}
        void Present(const Frame& frame, std::span<const TRect> changed) override {
            owner_.Display().WindowPresenter().Present(frame, changed);
            const auto now = Clock::now();
            if (!owner_.firstFlip) owner_.firstFlip = now;
            bool all = true;
            for (const auto& picture : owner_.pictureSurface) all = all && picture && picture->surface;
            if (all && !owner_.allPictures) {
                owner_.allPictures = now;
                Application().Terminate();  // the frame's wait ends at once and the loop returns
            }
        }

    private:
        TimedTForm1& owner_;
    };
    Timed timed_{*this};
};

}  // namespace
}  // namespace orrin

int main(int argc, char** argv) {
    using namespace orrin;
    const std::string size = argc > 1 ? argv[1] : "1920x1080";
    const auto scratch = std::filesystem::temp_directory_path() / ("orrin-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);  // a private settings hive with the defaults
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) {
        const auto x = size.find('x');
        const auto screens = scratch / "screens.json";
        std::ofstream(screens) << "{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":" << size.substr(0, x)
                               << ",\"height\":" << size.substr(x + 1)
                               << ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}\n";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    Application().Initialize(qtArgc, qtArgv);
    Application().SetMessageBoxHook([](MessageBoxKind, const std::string&, const std::string& text) {
        std::fprintf(stderr, "message box: %s\n", text.c_str());
    });
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const double baseMiB = PeakMiB();

    // Decoding alone, one picture at a time as the set-up does; a first pass warms the caches.
    double decodeMs = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const auto start = Clock::now();
        for (int k = 1; k <= kPictureCount; ++k) {
            TJPEGImage jpeg;
            jpeg.LoadFromMemory(SaverComponentBytes("Image" + std::to_string(k)));
            jpeg.Decoded();
        }
        decodeMs = Milliseconds(start, Clock::now());
    }
    const double afterDecodeMiB = PeakMiB();

    TimedTForm1* form = nullptr;
    const auto start = Clock::now();
    Application().CreateForm(form);
    const auto created = Clock::now();
    Application().Run();
    const double peakMiB = PeakMiB();
    if (!form->firstFlip || !form->allPictures) {
        std::fprintf(stderr, "no frame was flipped with every picture on its surface\n");
        return 1;
    }
    std::printf("screen                                 %d x %d (%s)\n", screen.width(), screen.height(),
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "X server" : "offscreen");
    std::printf("decode the ten JPEGs only              %8.1f ms\n", decodeMs);
    std::printf("creation handler (display set-up)      %8.1f ms\n", Milliseconds(start, created));
    std::printf("creation to first flip                 %8.1f ms\n", Milliseconds(start, *form->firstFlip));
    std::printf("creation to all ten pictures on show   %8.1f ms\n", Milliseconds(start, *form->allPictures));
    std::printf("peak RSS before the window             %8.1f MiB (after decoding alone: %.1f MiB)\n", baseMiB,
                afterDecodeMiB);
    std::printf("peak RSS with the saver running        %8.1f MiB\n", peakMiB);
    Application().Finalize();
    std::filesystem::remove_all(scratch);
    return 0;
}
