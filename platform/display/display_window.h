#pragma once
// DisplayWindow: the window a display device presents into; HWND is a
// pointer to one. QtDisplayWindow is one over a widget (the saver window's);
// tests use MemoryDisplayWindow.
//
// An implementation reports its client size in device pixels and whether it
// is mapped, hands out its presenter, and calls NotifyDisplayLost() when its
// client size actually changes or it is unmapped: the primary surface of a
// device bound to it is then lost until Restore. Destroying the window
// unbinds every device from it (their primary surfaces stay lost).

#include <vector>

#include "platform/core/geometry.h"
#include "platform/display/presenter.h"

namespace orrin {

// Implemented by the display device; the window keeps no ownership.
class DisplayWindowObserver {
public:
    virtual void WindowDisplayLost() = 0;
    virtual void WindowGone() = 0;

protected:
    ~DisplayWindowObserver() = default;
};

class DisplayWindow {
public:
    virtual ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    virtual TSize ClientSize() const = 0;
    virtual bool IsMapped() const = 0;
    virtual Presenter& GetPresenter() = 0;

    void NotifyDisplayLost();

    // Device side.
    void AddObserver(DisplayWindowObserver* observer);
    void RemoveObserver(DisplayWindowObserver* observer);
    DisplayWindowObserver* ExclusiveOwner() const { return exclusiveOwner_; }
    void SetExclusiveOwner(DisplayWindowObserver* owner) { exclusiveOwner_ = owner; }

protected:
    DisplayWindow() = default;

private:
    std::vector<DisplayWindowObserver*> observers_;
    DisplayWindowObserver* exclusiveOwner_ = nullptr;
};

}  // namespace orrin
