#pragma once
// DisplayFaults: a test API that makes display operations fail. Each
// operation of the display interfaces counts its calls; a rule makes the
// n-th call after the rule was set (or every call) return a chosen code, or
// raise orrin::Exception instead. A failed call does nothing else.
//
//   DisplayFaultScope faults;   // resets now and when the scope ends
//   DisplayFaults::Set(DisplayOp::CreateSurface, DDERR_OUTOFMEMORY, /*nth=*/3);
//   DisplayFaults::SetAlways(DisplayOp::GetDC, DDERR_GENERIC);
//   DisplayFaults::SetThrow(DisplayOp::DirectDrawCreate, "no display");
//   DisplayFaults::Calls(DisplayOp::Flip);   // calls since the last Reset
//
// Process-wide and not a setting: nothing but tests sets rules. One rule per
// operation; setting a rule replaces the earlier one.

#include <cstdint>
#include <string>

#include "platform/display/ddraw_types.h"

namespace orrin {

enum class DisplayOp {
    DirectDrawCreate,
    SetCooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    CreateClipper,
    GetAttachedSurface,
    SetClipper,
    SetHWnd,
    GetDC,
    ReleaseDC,
    Lock,
    Unlock,
    SetColorKey,
    BltFast,
    Flip,
    Restore,
    IsLost,
    GetFlipStatus,
    Count_
};

class DisplayFaults {
public:
    static constexpr int kEveryCall = 0;

    // The nth call (1-based) from now fails with `code`; kEveryCall fails all.
    static void Set(DisplayOp op, HRESULT code, int nth = 1);
    static void SetAlways(DisplayOp op, HRESULT code) { Set(op, code, kEveryCall); }
    // The nth call from now raises orrin::Exception(message).
    static void SetThrow(DisplayOp op, std::string message, int nth = 1);
    static void Clear(DisplayOp op);
    // Clears every rule and every call count.
    static void Reset();
    static int64_t Calls(DisplayOp op);

    // Called by each operation first: counts the call and applies a rule.
    // Returns DD_OK when the call may go on.
    static HRESULT Enter(DisplayOp op);
};

class DisplayFaultScope {
public:
    DisplayFaultScope() { DisplayFaults::Reset(); }
    ~DisplayFaultScope() { DisplayFaults::Reset(); }
    DisplayFaultScope(const DisplayFaultScope&) = delete;
    DisplayFaultScope& operator=(const DisplayFaultScope&) = delete;
};

}  // namespace orrin
