/*
 * Relays display loss and window destruction to registered observers, each listed once.
 */
#include "platform/display/display_window.h"

#include <algorithm>

namespace orrin {

DisplayWindow::~DisplayWindow() {
    // Moving the list out first means a RemoveObserver call made from inside WindowGone edits the
    // emptied member, not the vector being walked here.
    const auto observers = std::move(observers_);
    exclusiveOwner_ = nullptr;
    for (DisplayWindowObserver* o : observers) o->WindowGone();
}

void DisplayWindow::NotifyDisplayLost() {
    for (DisplayWindowObserver* o : observers_) o->WindowDisplayLost();
}

void DisplayWindow::AddObserver(DisplayWindowObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void DisplayWindow::RemoveObserver(DisplayWindowObserver* observer) {
    std::erase(observers_, observer);
    if (exclusiveOwner_ == observer) exclusiveOwner_ = nullptr;
}

}  // namespace orrin
