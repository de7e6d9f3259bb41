// A seat's devices as the compositor plugs and unplugs them (run by
// seat_devices.sh under a private headless sway, whose seat starts with no
// devices): each holder gets the devices it has listeners for, and hears of
// a pointer before it is let go and of a keyboard once it has gone.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/seat_devices.h"

extern char** environ;

namespace orrin::test {
namespace {

// A helper process whose input is a pipe: the device it plugs in stays
// while the pipe is open.
class Plugged {
public:
    explicit Plugged(std::vector<std::string> command) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<char*> argv;
        for (auto& c : command) argv.push_back(c.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input_ = fds[1];
    }
    ~Plugged() {
        Unplug();
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    Plugged(const Plugged&) = delete;
    Plugged& operator=(const Plugged&) = delete;
    [[nodiscard]] bool Started() const { return pid_ > 0; }
    void Unplug() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

struct Holder {
    Holder(const char* n, bool pointer, bool keyboard) : name(n), wantsPointer(pointer), wantsKeyboard(keyboard) {}
    const char* name;
    bool wantsPointer;
    bool wantsKeyboard;
    // What it heard.
    int pointersTaken = 0;
    int pointersLetGo = 0;
    int pointersLetGoStillThere = 0;  // the pointer still usable when it heard
    int keyboardsGone = 0;
    std::unique_ptr<SeatDevices> devices;
};
using Holders = std::array<Holder, 4>;

constexpr wl_pointer_listener kPointer = IgnoredPointerEvents();
void KeyboardKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void KeyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
constexpr wl_keyboard_listener kKeyboard{&KeyboardKeymap, &KeyboardEnter, &KeyboardLeave,
                                         &KeyboardKey,    &KeyboardModifiers, &KeyboardRepeat};

struct Connection {
    wl_display* display = wl_display_connect(nullptr);
    wl_registry* registry = nullptr;
    Holders* holders = nullptr;
    ~Connection() {
        if (holders != nullptr)
            for (Holder& h : *holders) h.devices.reset();
        if (registry != nullptr) wl_registry_destroy(registry);
        if (display != nullptr) wl_display_disconnect(display);
    }
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
    for (Holder& h : *static_cast<Holders*>(data)) {
        if (h.devices) continue;
        SeatDevices::Listeners l{h.wantsPointer ? &kPointer : nullptr, h.wantsKeyboard ? &kKeyboard : nullptr, &h, {}, {}};
        Holder* holder = &h;
        l.pointerChanged = [holder](wl_pointer* pointer) {
            if (pointer != nullptr) {
                ++holder->pointersTaken;
                return;
            }
            ++holder->pointersLetGo;
            if (holder->devices->Pointer() != nullptr) ++holder->pointersLetGoStillThere;
        };
        l.keyboardGone = [holder] { ++holder->keyboardsGone; };
        h.devices = std::make_unique<SeatDevices>(registry, name, version, std::move(l));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistry{&OnGlobal, &OnGlobalRemove};

// Round trips until `done` holds, for at most 20 s.
bool Until(wl_display* display, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end || wl_display_roundtrip(display) < 0) return false;
        usleep(20000);
    }
    return true;
}

TEST(SeatDevices, EachHolderTakesTheDevicesItListensToAndHearsThemGo) {
    Holders holders{Holder{"pointer and keyboard", true, true}, Holder{"pointer only", true, false},
                    Holder{"keyboard only", false, true}, Holder{"neither", false, false}};
    Connection c;
    ASSERT_NE(c.display, nullptr) << "run under seat_devices.sh";
    c.holders = &holders;
    c.registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(c.registry, &kRegistry, &holders);
    wl_display_roundtrip(c.display);
    for (const Holder& h : holders) ASSERT_TRUE(h.devices) << h.name << ": no seat";

    const char* pointerProgram = std::getenv("ORRIN_TEST_POINTER");
    ASSERT_NE(pointerProgram, nullptr);
    Plugged pointer({pointerProgram});
    Plugged keyboard({"wtype", "-"});
    ASSERT_TRUE(pointer.Started() && keyboard.Started());
    const auto plugged = [&] {
        for (const Holder& h : holders)
            if ((h.devices->Pointer() != nullptr) != h.wantsPointer || (h.devices->Keyboard() != nullptr) != h.wantsKeyboard)
                return false;
        return true;
    };
    // A holder that takes no device of a kind never has one, so this waits
    // on the others, then lets the compositor say what it has to say.
    ASSERT_TRUE(Until(c.display, plugged)) << "the devices were not taken as listened for";
    wl_display_roundtrip(c.display);
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.name);
        EXPECT_TRUE(plugged());
        EXPECT_EQ(h.pointersTaken, h.wantsPointer ? 1 : 0);
        EXPECT_EQ(h.pointersLetGo, 0);
        EXPECT_EQ(h.keyboardsGone, 0);
    }

    pointer.Unplug();
    keyboard.Unplug();
    ASSERT_TRUE(Until(c.display, [&] {
        for (const Holder& h : holders)
            if (h.devices->Pointer() != nullptr || h.devices->Keyboard() != nullptr || h.keyboardsGone == 0) return false;
        return true;
    })) << "the devices were not let go, or a keyboard's going was not told";
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(h.pointersLetGo, h.wantsPointer ? 1 : 0);
        // Told while it could still be used: what was made from it goes first.
        EXPECT_EQ(h.pointersLetGoStillThere, h.pointersLetGo);
        // Every holder hears of the keyboard, whether it took one or not.
        EXPECT_EQ(h.keyboardsGone, 1);
    }
}

}  // namespace
}  // namespace orrin::test
