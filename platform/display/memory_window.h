#pragma once
// MemoryDisplayWindow: a display window without a screen, for tests. Its
// frames go to a MemoryPresenter; Resize and SetMapped(false) lose the
// display as a real window's geometry change or unmapping does.

#include <cstddef>

#include "platform/display/display_window.h"
#include "platform/display/memory_presenter.h"

namespace orrin {

class MemoryDisplayWindow final : public DisplayWindow {
public:
    explicit MemoryDisplayWindow(TSize size, size_t keepFrames = 0) : size_(size), presenter_(keepFrames) {}

    TSize ClientSize() const override { return size_; }
    bool IsMapped() const override { return mapped_; }
    Presenter& GetPresenter() override { return presenter_; }
    MemoryPresenter& Frames() { return presenter_; }

    void Resize(TSize size) {
        if (size == size_) return;
        size_ = size;
        NotifyDisplayLost();
    }
    void SetMapped(bool mapped) {
        if (mapped == mapped_) return;
        mapped_ = mapped;
        if (!mapped) NotifyDisplayLost();
    }

private:
    TSize size_;
    bool mapped_ = true;
    MemoryPresenter presenter_;
};

}  // namespace orrin
