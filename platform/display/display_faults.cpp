/*
 * Keeps one fault rule and one call count per display operation in a single process-wide table.
 * Setting a rule stores the operation's current count; Enter adds the new call, then measures from
 * that stored count to decide whether to pass, return the code or throw.
 */
#include "platform/display/display_faults.h"

#include <array>

#include "platform/core/exception.h"

namespace orrin {
namespace {

struct Rule {
    bool active = false;
    bool raise = false;
    HRESULT code = DD_OK;
    std::string message;
    int nth = 0;        // kEveryCall or the call to fail, counted from `since`
    int64_t since = 0;  // call count when the rule was set
};

struct FaultTable {
    std::array<Rule, static_cast<size_t>(DisplayOp::Count_)> rules;
    std::array<int64_t, static_cast<size_t>(DisplayOp::Count_)> calls{};
};

FaultTable& Table() {
    static FaultTable table;
    return table;
}

size_t Index(DisplayOp op) { return static_cast<size_t>(op); }

}  // namespace

void DisplayFaults::Set(DisplayOp op, HRESULT code, int nth) {
    Rule& r = Table().rules[Index(op)];
    // A negative nth is taken as 1. With 5 calls already counted and nth 3, calls 6 and 7 pass and
    // call 8 fails, since 8 - 5 = 3.
    r = Rule{true, false, code, {}, nth < 0 ? 1 : nth, Table().calls[Index(op)]};
}

void DisplayFaults::SetThrow(DisplayOp op, std::string message, int nth) {
    Rule& r = Table().rules[Index(op)];
    r = Rule{true, true, DDERR_GENERIC, std::move(message), nth < 0 ? 1 : nth, Table().calls[Index(op)]};
}

void DisplayFaults::Clear(DisplayOp op) { Table().rules[Index(op)] = Rule{}; }

void DisplayFaults::Reset() { Table() = FaultTable{}; }

int64_t DisplayFaults::Calls(DisplayOp op) { return Table().calls[Index(op)]; }

HRESULT DisplayFaults::Enter(DisplayOp op) {
    FaultTable& t = Table();
    const int64_t call = ++t.calls[Index(op)];
    const Rule& r = t.rules[Index(op)];
    if (!r.active) return DD_OK;
    if (r.nth != kEveryCall && call - r.since != r.nth) return DD_OK;
    if (r.raise) throw Exception(r.message);
    return r.code;
}

}  // namespace orrin
