#pragma once
// ComPtr<T>: owns one reference to a display interface and Releases it.
// Movable, not copyable.
//
//   ComPtr<IDirectDraw> dd;
//   if (DirectDrawCreate(nullptr, dd.ReleaseAndGetAddressOf(), nullptr) != DD_OK) ...
//   dd->SetCooperativeLevel(...);

#include <utility>

namespace orrin {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* adopted) : p_(adopted) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void Reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    // Releases what is held and hands out the slot for an out-parameter.
    T** ReleaseAndGetAddressOf() {
        Reset();
        return &p_;
    }
    T* Detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

}  // namespace orrin
