// Starts a program and watches a small square of the X screen until it
// settles: the time from the start to each new content of the square, so
// that what the program put on the screen before its final picture (a black
// window, a blank one) shows as well as when the picture came. A picture is
// neither all black nor what the square showed before the start.
//
//   orrin-test-screen-probe X Y SIZE SETTLE_MS HOLD_MS -- program args...
//
// The square is SIZE x SIZE pixels of the root window at (X, Y), read about
// every millisecond. The program's picture is the first picture that then
// stays SETTLE_MS unchanged. HOLD_MS later the program's peak resident memory
// (VmHWM) is read, and it is ended with SIGTERM. Prints one line:
//   <ms to the picture> <ms to the first change> <contents before it> <black first 0|1> <peak KiB>
// and, on standard error, each content as it came (time, black or not).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::vector<uint8_t> Square(xcb_connection_t* c, xcb_window_t root, int x, int y, int size) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(size), static_cast<uint16_t>(size), ~0u),
        nullptr);
    if (reply == nullptr) {
        std::fprintf(stderr, "screen_probe: the X server refused to read the screen\n");
        std::exit(2);
    }
    const uint8_t* data = xcb_get_image_data(reply);
    std::vector<uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
    std::free(reply);
    // The fourth byte of a 32-bit pixel carries nothing.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    return pixels;
}

bool Black(const std::vector<uint8_t>& pixels) {
    for (uint8_t b : pixels)
        if (b != 0) return false;
    return true;
}

long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8 || std::strcmp(argv[6], "--") != 0) {
        std::fprintf(stderr, "usage: orrin-test-screen-probe X Y SIZE SETTLE_MS HOLD_MS -- program args...\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), size = std::atoi(argv[3]);
    const double settle = std::atof(argv[4]), hold = std::atof(argv[5]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "screen_probe: no X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<uint8_t> before = Square(c, root, x, y, size);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[7], argv + 7);
        _exit(127);
    }
    struct Content {
        double ms;
        bool black;
    };
    std::vector<Content> contents;
    std::vector<uint8_t> last = before;
    Clock::time_point changed = start;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Clock::time_point now = Clock::now();
        std::vector<uint8_t> pixels = Square(c, root, x, y, size);
        if (pixels != last) {
            contents.push_back({Milliseconds(start, now), Black(pixels)});
            last = std::move(pixels);
            changed = now;
        } else if (!contents.empty() && !Black(last) && last != before && Milliseconds(changed, now) >= settle) {
            break;
        }
        if (Milliseconds(start, now) > 30000 || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "screen_probe: %s\n", contents.empty() ? "nothing came on the screen" : "the program ended");
            kill(pid, SIGKILL);
            return 1;
        }
    }
    for (const Content& k : contents) std::fprintf(stderr, "  %8.1f ms %s\n", k.ms, k.black ? "black" : "");
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(hold));
    const long peak = PeakKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    std::printf("%.1f %.1f %zu %d %ld\n", contents.back().ms, contents.front().ms, contents.size() - 1,
                contents.front().black ? 1 : 0, peak);
    return 0;
}
