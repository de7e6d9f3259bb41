#include "platform/forms/pointer_origin.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orrin {
namespace {

struct Report {
    TPoint position;
    PointerNews news = PointerNews::Motion;
    std::optional<uint32_t> time = std::nullopt;  // the server's, where the event tells one
};

// Feeds the reports in turn as the saver window would and returns the index
// of the first one that ends the saver (more than 10 pixels from the start
// point on an axis), or -1.
int FirstEnding(CursorStart start, TPoint serverStart, Desktop desktop, const std::vector<Report>& reports) {
    PointerOrigin origin;
    TPoint cursorOrigin = serverStart;
    origin.Start(start);
    for (size_t i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        if (origin.Measure(r.position, r.news, r.time, cursorOrigin, [&] { return desktop; }) &&
            !WithinAllowance(r.position, cursorOrigin, 10))
            return static_cast<int>(i);
    }
    return -1;
}

TEST(PointerOrigin, OnlyARealMoveOfMoreThanTenPixelsFromTheStartEnds) {
    using enum CursorStart;
    constexpr PointerNews enter = PointerNews::Enter;
    constexpr PointerNews motion = PointerNews::Motion;
    const Desktop fullHd{Bounds(0, 0, 1920, 1080), 1000};  // its screens last changed at server time 1000
    const Desktop shrunk{Bounds(0, 0, 1024, 768), 1000};
    const Desktop justWrapped{Bounds(0, 0, 1920, 1080), 5};
    const Desktop untimed{Bounds(0, 0, 1920, 1080), std::nullopt};
    const struct {
        const char* what;
        CursorStart start;
        TPoint serverStart;
        Desktop desktop;
        std::vector<Report> reports;
        int ending;
    } cases[] = {
        {"server's start, 10 on both axes", FromServer, {500, 400}, fullHd, {{{510, 410}}, {{490, 390}}}, -1},
        {"server's start, 11 on x", FromServer, {500, 400}, fullHd, {{{511, 400}}}, 0},
        {"server's start, 11 on y", FromServer, {500, 400}, fullHd, {{{500, 389}}}, 0},
        {"small steps adding up", FromServer, {500, 400}, fullHd, {{{504, 400}}, {{508, 400}}, {{511, 400}}}, 2},
        {"a jump as the first event", FromServer, {500, 400}, fullHd, {{{520, 420}}}, 0},
        {"an enter far from the start, then a motion", FromServer, {500, 400}, fullHd, {{{600, 400}, enter}, {{511, 400}}}, 1},
        // Wayland: the server's (0, 0) means nothing; the compositor's enter tells.
        {"Wayland, entered far from (0, 0)", FromFirstReport, {0, 0}, fullHd, {{{960, 540}, enter}}, -1},
        {"Wayland, entered, then 3 pixels", FromFirstReport, {0, 0}, fullHd, {{{960, 540}, enter}, {{963, 537}}}, -1},
        {"Wayland, entered, then 12 pixels", FromFirstReport, {0, 0}, fullHd, {{{960, 540}, enter}, {{972, 540}}}, 1},
        {"Wayland, a first motion far away", FromFirstReport, {0, 0}, fullHd, {{{960, 540}}, {{955, 540}}}, -1},
        {"Wayland, steps adding up to 11", FromFirstReport, {3, 3}, fullHd, {{{960, 540}}, {{955, 540}}, {{949, 540}}}, 2},
        // Xwayland: its own enter at a stale place says nothing; the first motion tells.
        {"Xwayland, stale enter, then the real place", FromFirstMotion, {960, 540}, fullHd,
         {{{960, 540}, enter}, {{500, 320}}, {{503, 320}}}, -1},
        {"Xwayland, then 11 pixels", FromFirstMotion, {960, 540}, fullHd,
         {{{960, 540}, enter}, {{500, 320}}, {{500, 331}}}, 2},
        {"Xwayland, an enter once the start is known", FromFirstMotion, {960, 540}, fullHd,
         {{{500, 320}}, {{700, 320}, enter}, {{500, 331}}}, 2},
        // The screen shrank and the server clamped the pointer into it.
        {"clamped by the server", FromServer, {1500, 900}, shrunk, {{{1023, 767}}}, -1},
        {"clamped, then 5 pixels", FromServer, {1500, 900}, shrunk, {{{1023, 767}}, {{1018, 762}}}, -1},
        {"clamped, then 11 pixels", FromServer, {1500, 900}, shrunk, {{{1023, 767}}, {{1012, 767}}}, 1},
        {"clamped on one axis only", FromServer, {1500, 300}, shrunk, {{{1023, 300}}}, -1},
        {"far inside a desktop that still holds the start", FromServer, {1500, 900}, fullHd, {{{1023, 767}}}, 0},
        {"the start held, a move outward", FromServer, {1000, 700}, shrunk, {{{1023, 767}}}, 0},
        // The screen shrank and grew back before the saver heard of it: the
        // server's move into the small screen came at the time of its change.
        {"put there by a change since undone", FromServer, {960, 540}, fullHd, {{{799, 540}, motion, 1000}}, -1},
        {"put there, then 11 pixels", FromServer, {960, 540}, fullHd,
         {{{799, 540}, motion, 1000}, {{788, 540}, motion, 1200}}, 1},
        {"a move after the last change", FromServer, {960, 540}, fullHd, {{{799, 540}, motion, 1001}}, 0},
        {"a move before the clock wrapped", FromServer, {960, 540}, justWrapped, {{{799, 540}, motion, 0xFFFFFFF0}}, -1},
        {"a move after the clock wrapped", FromServer, {960, 540}, justWrapped, {{{799, 540}, motion, 6}}, 0},
        {"a server that tells no time", FromServer, {960, 540}, untimed, {{{799, 540}, motion, 1000}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstEnding(c.start, c.serverStart, c.desktop, c.reports), c.ending) << c.what;
}

}  // namespace
}  // namespace orrin
