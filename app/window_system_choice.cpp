/*
 * Chooses the Qt platforms to try before Qt starts and the backend to use afterwards.
 * RequestWindowSystem weighs the command line against the environment, WatchServers connects to
 * the servers this choice may lead to, and BackendFor maps the platform Qt reports to a table
 * entry. The request must come first, since WatchServers reads its platform list.
 */
#include "app/window_system_choice.h"

#include <cstdlib>

#include "platform/wayland/wayland_window_system.h"
#include "platform/windowing/qt_alone.h"
#include "platform/x11/x11_window_system.h"

namespace orrin {
namespace {

// An empty variable counts as unset here, unlike in the reachable test.
bool Set(const char* v) { return v != nullptr && *v != '\0'; }

template <class Backend>
std::unique_ptr<WindowSystem> Make() {
    return std::make_unique<Backend>();
}

// BackendFor takes the first match, so the catch-all qt has to stay last; placed before x11 it
// would claim xcb too.
constexpr BackendEntry kBackends[] = {
    {"x11", [](std::string_view platform) { return platform == "xcb"; }, &Make<X11WindowSystem>},
    {"wayland", [](std::string_view platform) { return platform.starts_with("wayland"); }, &Make<WaylandWindowSystem>},
    {"qt", [](std::string_view) { return true; }, &Make<QtAlone>},
};

}  // namespace

Surroundings ReadSurroundings() {
    return Surroundings{std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")};
}

WindowSystemRequest RequestWindowSystem(const CommandLine& line, const Surroundings& s) {
    WindowSystemRequest request;
    // Set at all, even empty, as Qt's own start-up would try it.
    request.reachable = s.qtPlatform || s.waylandDisplay || s.display || line.namesXDisplay;
    // The empty qtPlatform tells start-up to leave the user's variable alone.
    if (Set(s.qtPlatform)) return request;
    // With both displays set, a preview gets xcb and a plain saver wayland;xcb. With only DISPLAY
    // set, a plain saver leaves the choice to Qt.
    if (line.NeedsX() && Set(s.display)) request.qtPlatform = "xcb";
    else if (Set(s.waylandDisplay)) request.qtPlatform = Set(s.display) ? "wayland;xcb" : "wayland";
    return request;
}

ServerWatches::ServerWatches() = default;
ServerWatches::~ServerWatches() = default;
ServerWatches::ServerWatches(ServerWatches&&) noexcept = default;
ServerWatches& ServerWatches::operator=(ServerWatches&&) noexcept = default;

// The sockets belong to the watches, which must outlive any use of the returned numbers.
std::vector<int> ServerWatches::Sockets() const {
    std::vector<int> sockets;
    for (const auto& watch : watches_) sockets.push_back(watch->Socket());
    return sockets;
}

ServerWatches WatchServers(const CommandLine& line, const Surroundings& s, const WindowSystemRequest& request) {
    // The platforms Qt will try: the user's, ours, or (neither) its own choice among all.
    const std::string_view platforms =
        Set(s.qtPlatform) ? std::string_view(s.qtPlatform) : std::string_view(request.qtPlatform);
    // A substring test over the whole list: wayland;xcb allows both servers, and an empty list
    // allows either.
    const auto mayTry = [platforms](std::string_view name) {
        return platforms.empty() || platforms.find(name) != std::string_view::npos;
    };
    ServerWatches result;
    const auto keep = [&result](std::unique_ptr<ServerWatch> watch) {
        if (watch) result.watches_.push_back(std::move(watch));
    };
    if (mayTry("xcb") && (line.namesXDisplay || Set(s.display)))
        keep(WatchX11Server(line.namesXDisplay ? line.xDisplay.c_str() : nullptr));
    // A socket handed over in WAYLAND_SOCKET is Qt's alone: connecting would take it.
    if (mayTry("wayland") && Set(s.waylandDisplay) && !std::getenv("WAYLAND_SOCKET")) keep(WatchWaylandServer());
    return result;
}

std::span<const BackendEntry> Backends() { return kBackends; }

const BackendEntry& BackendFor(std::string_view qtPlatformName) {
    for (const BackendEntry& entry : kBackends)
        if (entry.runsOn(qtPlatformName)) return entry;
    return kBackends[std::size(kBackends) - 1];
}

}  // namespace orrin
