// A bare environment gets an address that starts no bus; a bus the session
// really has, named or found where the bus library looks, is left alone.
#include "platform/forms/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace orrin {
namespace {

// Puts a variable back when it leaves scope, and tells unset apart from empty: a variable that was
// empty is set to the empty text again, while one that was unset is removed.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        // The text is copied because a later setenv may overwrite or free what getenv pointed at.
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_) ::setenv(name_, value_->c_str(), 1);
        else ::unsetenv(name_);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    // Just the pointer is held, so the name must outlive the object; the test passes literals.
    const char* name_;
    std::optional<std::string> value_;
};

void Set(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A folder holding a listening socket named `bus`, as a systemd user session has.
class RuntimeFolder {
public:
    RuntimeFolder() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/orrin-bus-XXXXXX";
        path_ = ::mkdtemp(pattern);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string bus = path_ + "/bus";
        // The copy adds no terminator; the zeroed structure and the byte held back supply it.
        bus.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "bind";
    }
    ~RuntimeFolder() {
        ::close(socket_);
        // Closing a bound socket leaves its file behind, so the folder is removed with its
        // contents.
        std::filesystem::remove_all(path_);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int socket_ = -1;
};

TEST(SessionBus, OnlyABareEnvironmentIsKeptFromAutolaunching) {
    // Saved before the first case changes anything, and restored even when an expectation fails.
    SavedVariable savedAddress("DBUS_SESSION_BUS_ADDRESS");
    SavedVariable savedRuntime("XDG_RUNTIME_DIR");
    const RuntimeFolder withBus;
    const std::string withoutBus = std::filesystem::temp_directory_path().string();
    struct Case {
        const char* what;
        std::optional<std::string> address;
        std::optional<std::string> runtime;
        std::optional<std::string> expected;
    };
    // An expected nullopt means that the variable must still be unset afterwards, not merely
    // empty.
    const Case cases[] = {
        {"no address, no runtime folder", std::nullopt, std::nullopt, "disabled:"},
        {"an empty address", "", std::nullopt, "disabled:"},
        {"no address, a runtime folder without a bus", std::nullopt, withoutBus, "disabled:"},
        {"the session's own address", "unix:path=/run/user/1000/bus", std::nullopt, "unix:path=/run/user/1000/bus"},
        {"autolaunching asked for by name", "autolaunch:", std::nullopt, "autolaunch:"},
        {"no address, the user's bus in the runtime folder", std::nullopt, withBus.Path(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Both variables are set anew for each case, or the "disabled:" left by one would become
        // the address of the next.
        Set("DBUS_SESSION_BUS_ADDRESS", c.address);
        Set("XDG_RUNTIME_DIR", c.runtime);
        KeepFromLaunchingSessionBus();
        EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace orrin
