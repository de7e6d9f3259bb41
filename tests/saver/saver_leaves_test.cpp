// The saver window with its leaves on: the pools filled from the clock's
// seed, kind after kind within each index; each frame's leaf draws made by
// the layers Small, Medium, Large in that order from the window's own pools
// with Speed2; and the frame period kept against the clock the frame reads.

#include <QTimer>
#include <ctime>

#include "platform/core/clock.h"
#include "tests/saver/back_buffer_tee.h"

namespace orrin::test {
namespace {

using Pools = std::array<std::array<Leaf, kLeafPoolSize>, kLeafKinds>;

Pools PoolsOf(const TForm1& form) {
    Pools pools{};
    for (int k = 0; k < kLeafKinds; ++k)
        for (int j = 0; j < kLeafPoolSize; ++j) pools[k][j] = *form.leafPool[k][j];
    return pools;
}

// Speed and Speed2 apart, so that one passed for the other shows; every layer at its most.
SaverSettings LeavesOn() {
    SaverSettings s = DefaultSettings();
    s.Speed = 0;
    s.Speed2 = 80;
    s.Count = s.Count2 = s.Count3 = 2;
    return s;
}

class LeavesOnTest : public SaverWindowTest {
protected:
    BackBufferTee tee;  // outlives the window, which holds it as its back buffer
};

TEST_F(LeavesOnTest, ThePoolsAreFilledFromTheClockSeedKindAfterKindWithinEachIndex) {
    StoreSettings(LeavesOn());
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    RecordedTForm1* form = Create();
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_TRUE(form->directDraw);
    const Pools made = PoolsOf(*form);
    const uint64_t state = RandomState();

    bool found = false;
    for (uint32_t seed = before; seed <= after && !found; ++seed) {
        RandSeed(seed);
        Pools expected{};
        for (int32_t j = 0; j < kLeafPoolSize; ++j)
            for (const LeafKind kind : {Large, Medium, Small})
                SpawnLeaf(expected[kind][j], kind, form->ClientWidth(), form->Settings.Speed2);
        found = expected == made && RandomState() == state;
    }
    EXPECT_TRUE(found) << "no seed from the time of the set-up gives these pools";
}

// Each frame against a model run beside it: the same pools and generator
// state before the frame, the layers advanced Small, Medium, Large onto a
// recording surface. The frame's leaf draws, the pools after it and the
// generator must all agree; respawns take part.
TEST_F(LeavesOnTest, EachFrameDrawsTheLayersSmallMediumLargeFromItsPoolsWithSpeed2) {
    StoreSettings(LeavesOn());
    RecordedTForm1* form = Create();
    ASSERT_TRUE(form->directDraw);
    tee.Install(*form);
    Application().Terminate();  // each frame's wait returns at once
    std::array<IDirectDrawSurface*, kLeafKinds> strips{};
    for (int k = 0; k < kLeafKinds; ++k) strips[k] = form->leafStrip[k]->surface.Get();

    int respawns = 0;
    RecordingSurface model;
    for (int frame = 0; frame < 320; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        Pools pools = PoolsOf(*form);
        const uint64_t stateBefore = RandomState();
        tee.ClearRequests();
        bool done = true;
        form->ApplicationIdle(done);
        const uint64_t stateAfter = RandomState();

        SetRandomState(stateBefore);
        model.Clear();
        for (const LeafKind kind : {Small, Medium, Large}) {
            std::array<Leaf*, kLeafPoolSize> view{};
            for (int j = 0; j < kLeafPoolSize; ++j) view[j] = &pools[kind][j];
            AdvanceLeafLayer(kind, view.data(), form->leafCount[kind], form->ClientWidth(), form->ClientHeight(),
                             form->Settings.Speed2, &model, strips[kind]);
        }
        ASSERT_EQ(RandomState(), stateAfter);
        ASSERT_EQ(pools, PoolsOf(*form));

        std::vector<BltRequest> leafDraws;
        for (const BltRequest& r : tee.Requests())
            if (std::find(strips.begin(), strips.end(), r.source) != strips.end()) leafDraws.push_back(r);
        ASSERT_EQ(leafDraws.size(), model.Count());
        for (size_t i = 0; i < leafDraws.size(); ++i) {
            const BltRequest& got = leafDraws[i];
            const BltRequest& want = model[i];
            ASSERT_TRUE(got.x == want.x && got.y == want.y && got.source == want.source &&
                        got.sourceRect == want.sourceRect && got.flags == want.flags)
                << "leaf draw " << i << " at " << got.x << "," << got.y << ", expected " << want.x << "," << want.y;
        }
        respawns += stateAfter != stateBefore;
    }
    EXPECT_GT(respawns, 0) << "no leaf was spawned again: the run is too short to show Speed2 at work";
    StartApplication();
}

// The frame's wait against a clock of the test's own that moves one
// millisecond each time the wait dispatches: the frame ends exactly when 67
// whole milliseconds (the first count past 66.67) have passed since it
// began, also across the wrap of the 32-bit count.
uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }

class FramePeriodTest : public SaverWindowTest {
protected:
    void TearDown() override {
        SetClockSource(nullptr);
        SaverWindowTest::TearDown();
    }
};

TEST_F(FramePeriodTest, AFrameLastsSixtySevenMillisecondsOfTheInjectedClock) {
    StoreSettings(LeavesOn());
    RecordedTForm1* form = Create();
    ASSERT_TRUE(form->directDraw);
    for (const uint32_t start : {1000u, 0xFFFFFFF0u, 0xFFFFFFBDu}) {
        SCOPED_TRACE(start);
        fakeNow = start;
        SetClockSource(&FakeClock);
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [start] {
            ++fakeNow;
            if (fakeNow - start > 1000) Application().Terminate();  // a wait that never ends
        });
        tick.start();
        const int64_t presented = form->frames.FrameCount();
        bool done = true;
        form->ApplicationIdle(done);
        tick.stop();
        SetClockSource(nullptr);
        EXPECT_FALSE(done);
        EXPECT_EQ(form->frames.FrameCount(), presented + 1);
        EXPECT_EQ(fakeNow - start, 67u);
        StartApplication();
    }
}

}  // namespace
}  // namespace orrin::test
