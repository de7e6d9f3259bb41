// A stand-in for a video player: asks org.freedesktop.ScreenSaver not to let
// the screen idle, says "held" on stdout, and holds the inhibition until its
// standard input ends; then it lets go with UnInhibit, or, given "leave",
// just leaves the bus as a player that crashed would.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    const bool leave = argc > 1 && std::strcmp(argv[1], "leave") == 0;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fprintf(stderr, "inhibitor: no session bus\n");
        return 1;
    }
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    uint32_t cookie = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", "Inhibit", &error, &reply, "ss", "test-player",
                           "playing a film") < 0 ||
        sd_bus_message_read(reply, "u", &cookie) < 0) {
        std::fprintf(stderr, "inhibitor: Inhibit failed: %s\n", error.message ? error.message : "?");
        return 1;
    }
    sd_bus_message_unref(reply);
    std::printf("held %u\n", cookie);
    std::fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    if (!leave) {
        sd_bus_call_method(bus, "org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver",
                           "UnInhibit", nullptr, nullptr, "u", cookie);
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
