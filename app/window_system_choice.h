#pragma once
// Which window-system backend a run uses, chosen once at start from the
// command line and the environment, in two steps: before Qt starts, the Qt
// platforms to try (a user's own QT_QPA_PLATFORM always wins; a run that
// lives in an X window or names its X display needs X; otherwise a Wayland
// compositor is used natively, with X as the fallback where Qt's Wayland
// plugin is missing); once Qt runs, the backend of the platform it started.
//
//   const WindowSystemRequest request = RequestWindowSystem(line, ReadSurroundings());
//   ... Qt starts ...
//   UseWindowSystem(BackendFor(QGuiApplication::platformName().toStdString()).create());

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/windowing/server_watch.h"
#include "platform/windowing/window_system.h"

namespace orrin {

// What the environment says of the display servers; null when unset.
struct Surroundings {
    const char* qtPlatform = nullptr;      // QT_QPA_PLATFORM
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* display = nullptr;         // DISPLAY
};
[[nodiscard]] Surroundings ReadSurroundings();

struct WindowSystemRequest {
    // Some display server can be reached at all.
    bool reachable = false;
    // The value for QT_QPA_PLATFORM; empty to leave Qt's own choice.
    std::string qtPlatform;
};
[[nodiscard]] WindowSystemRequest RequestWindowSystem(const CommandLine& line, const Surroundings& surroundings);

// Connections of our own to the display servers Qt may start on, kept while
// it starts: their sockets are what a DisplayLossGuard watches.
class ServerWatches {
public:
    ServerWatches();
    ~ServerWatches();
    ServerWatches(ServerWatches&&) noexcept;
    ServerWatches& operator=(ServerWatches&&) noexcept;
    [[nodiscard]] std::vector<int> Sockets() const;

private:
    friend ServerWatches WatchServers(const CommandLine&, const Surroundings&, const WindowSystemRequest&);
    std::vector<std::unique_ptr<ServerWatch>> watches_;
};
[[nodiscard]] ServerWatches WatchServers(const CommandLine& line, const Surroundings& surroundings,
                                         const WindowSystemRequest& request);

// One backend: its name, whether Qt's platform `qtPlatformName` is its
// display server, and how it is made.
struct BackendEntry {
    const char* name;
    bool (*runsOn)(std::string_view qtPlatformName);
    std::unique_ptr<WindowSystem> (*create)();
};
// Every backend start-up can choose, most particular first; the last, Qt
// alone, runs on every platform.
[[nodiscard]] std::span<const BackendEntry> Backends();
// The backend for the platform Qt started.
[[nodiscard]] const BackendEntry& BackendFor(std::string_view qtPlatformName);

}  // namespace orrin
