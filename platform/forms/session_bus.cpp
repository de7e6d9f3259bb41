#include "platform/forms/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/environment.h"

namespace orrin {
namespace {

// Where the bus library looks on its own before it autolaunches: the
// per-user bus socket that a systemd session provides, if it is the user's.
bool HasUserBusSocket() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::getuid();
}

}  // namespace

void KeepFromLaunchingSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if ((address && *address) || HasUserBusSocket()) return;
    // An address of no known kind: connecting fails at once, quietly, and
    // nothing is started.
    (void)SetEnvironment("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace orrin
