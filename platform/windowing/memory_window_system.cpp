/*
 * Keeps host windows in a table by id, beside a list of the live watchers. A watcher enters the
 * list when made and leaves it when destroyed, through a reference to the backend, which must
 * therefore outlive it.
 */
#include "platform/windowing/memory_window_system.h"

#include <algorithm>

namespace orrin {

class MemoryWindowSystem::Watch final : public HostWindow {
public:
    Watch(MemoryWindowSystem& owner, XWindowId window, TSize size) : owner_(owner), window_(window), size_(size) {
        owner_.watches_.push_back(this);
    }
    ~Watch() override { std::erase(owner_.watches_, this); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    [[nodiscard]] TSize Size() const override { return size_; }
    XWindowId Window() const { return window_; }

private:
    MemoryWindowSystem& owner_;
    XWindowId window_;
    TSize size_;
};

bool MemoryWindowSystem::ShowHostWindow(XWindowId window) {
    const auto at = hosts_.find(window);
    if (at == hosts_.end()) return false;
    at->second.shown = true;
    return true;
}

bool MemoryWindowSystem::HostWindowRect(XWindowId window, TRect& rect) {
    const auto at = hosts_.find(window);
    if (at == hosts_.end()) return false;
    rect = at->second.rect;
    return true;
}

std::unique_ptr<HostWindow> MemoryWindowSystem::WatchHostWindow(XWindowId window) {
    TRect rect;
    if (!HostWindowRect(window, rect)) return nullptr;
    // The watcher's size is a copy taken now; a later AddHostWindow with the same id doesn't
    // change it.
    return std::make_unique<Watch>(*this, window, TSize{rect.Width(), rect.Height()});
}

void MemoryWindowSystem::RemoveHostWindow(XWindowId window) {
    // The entry goes first, so a handler that asks for this window already finds it gone.
    hosts_.erase(window);
    // A watcher's handler may end the window that owns the watcher.
    const std::vector<Watch*> told = watches_;
    // Walks the copy because handlers can shrink watches_; looking each pointer up in the live
    // list first keeps a destroyed watcher from being dereferenced.
    for (Watch* watch : told)
        if (std::find(watches_.begin(), watches_.end(), watch) != watches_.end() && watch->Window() == window &&
            watch->OnGone)
            watch->OnGone();
}

bool MemoryWindowSystem::HostWindowShown(XWindowId window) const {
    const auto at = hosts_.find(window);
    return at != hosts_.end() && at->second.shown;
}

}  // namespace orrin
