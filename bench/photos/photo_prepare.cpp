// Prepares one photograph for a screen, as the saver would, and writes what
// the screen would show as a PPM: for timing against other programs from a
// script (one core, one file, as djpeg and vipsthumbnail run), and for
// looking at the result.
//   photo_prepare FILE WIDTH HEIGHT [fill|fit|stretch] [OUT.ppm] [--helper PATH] [--repeat N] [--idle S]
// With --helper, it then tells the helper's peak resident memory and how
// often it woke in S seconds of waiting for the next photo.
#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fd.h"
#include "platform/core/pixels.h"
#include "platform/photos/photo_decoder.h"
#include "platform/photos/photo_helper_client.h"

namespace {

// A value of /proc/PID/status for each child of this process (the helper).
long ChildStatus(const char* key) {
    long value = -1;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* task = readdir(tasks)) {
        std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
        for (long pid; children >> pid;) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind(key, 0) == 0) value = std::stol(line.substr(std::strlen(key)));
        }
    }
    closedir(tasks);
    return value;
}

long ChildSwitches() { return ChildStatus("voluntary_ctxt_switches:") + ChildStatus("nonvoluntary_ctxt_switches:"); }

}  // namespace

int main(int argc, char** argv) {
    using namespace orrin;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string helper;
    int repeat = 1;
    int idle = 0;
    for (size_t i = 0; i + 1 < args.size();) {
        if (args[i] == "--helper") helper = args[i + 1];
        else if (args[i] == "--repeat") repeat = std::atoi(args[i + 1].c_str());
        else if (args[i] == "--idle") idle = std::atoi(args[i + 1].c_str());
        else { ++i; continue; }
        args.erase(args.begin() + static_cast<ptrdiff_t>(i), args.begin() + static_cast<ptrdiff_t>(i) + 2);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: photo_prepare FILE WIDTH HEIGHT [fill|fit|stretch] [OUT.ppm] [--helper PATH] [--repeat N]\n");
        return 2;
    }
    PhotoTarget target{std::atoi(args[1].c_str()), std::atoi(args[2].c_str()), Framing::Fill};
    if (args.size() > 3 && args[3] == "fit") target.framing = Framing::Fit;
    if (args.size() > 3 && args[3] == "stretch") target.framing = Framing::Stretch;
    PhotoDecoder decoder(helper.empty() ? InProcessDecoding() : HelperDecoding(HelperSettings{helper}));
    std::vector<uint16_t> pixels(static_cast<size_t>(target.width) * static_cast<size_t>(target.height));
    for (int i = 0; i < repeat; ++i) {
        Fd file(open(args[0].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!file) {
            std::perror(args[0].c_str());
            return 1;
        }
        if (Expected<void> made = decoder.Prepare(file.get(), target, pixels); !made) {
            std::fprintf(stderr, "photo_prepare: %s\n", made.error().Message().c_str());
            return 1;
        }
    }
    if (!helper.empty()) {
        std::printf("helper peak resident: %ld MiB\n", ChildStatus("VmHWM:") / 1024);
        if (idle > 0) {
            const long before = ChildSwitches();
            std::this_thread::sleep_for(std::chrono::seconds(idle));
            std::printf("helper wake-ups in %d s idle: %ld\n", idle, ChildSwitches() - before);
        }
    }
    if (args.size() > 4) {
        FILE* out = std::fopen(args[4].c_str(), "wb");
        if (out == nullptr) return 1;
        std::fprintf(out, "P6\n%d %d\n255\n", target.width, target.height);
        for (uint16_t p : pixels) {
            const Rgb888 c = FromRgb565(p);
            const unsigned char rgb[3] = {c.r, c.g, c.b};
            std::fwrite(rgb, 1, 3, out);
        }
        std::fclose(out);
    }
    return 0;
}
