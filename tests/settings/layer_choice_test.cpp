/*
 * Checks the mapping between a layer's stored pair, a switch and an amount, and the one index that
 * a dialog group shows for it. LayerChoiceShown reads the pair and StoreLayerChoice writes it,
 * with kLayerFields telling both which two fields of SaverSettings belong together. The tests take
 * each direction alone, then the pairing of fields, then the round trip.
 */
#include "settings/layer_choice.h"

#include <gtest/gtest.h>

#include <limits>

namespace orrin {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(LayerChoice, ShownFromTheSwitchAndTheAmount) {
    struct Case {
        int32_t picture, count, shown;
    };
    // Picture 0 is none whatever the count, and any other picture, negative ones too, counts as
    // on. Then count 0 is few, 1 is normal and the rest is many: {1, -1} shows as many.
    const Case cases[] = {
        {0, 0, kLayerNone},    {0, 1, kLayerNone},     {0, 7, kLayerNone},      {0, -1, kLayerNone},
        {1, 0, kLayerFew},     {2, 0, kLayerFew},      {-1, 0, kLayerFew},      {kMin, 0, kLayerFew},
        {1, 1, kLayerNormal},  {2, 1, kLayerNormal},   {kMax, 1, kLayerNormal},
        {1, 2, kLayerMany},    {1, -1, kLayerMany},    {1, 7, kLayerMany},      {-1, kMin, kLayerMany},
        {kMax, kMax, kLayerMany},
    };
    for (const auto& c : cases) EXPECT_EQ(LayerChoiceShown(c.picture, c.count), c.shown) << c.picture << "," << c.count;
}

TEST(LayerChoice, StoredFromTheIndex) {
    struct Case {
        int32_t index, loadedCount, picture, count;
    };
    const Case cases[] = {
        {kLayerNone, 7, 0, 7},    {kLayerNone, 2, 0, 2},  {kLayerNone, kMin, 0, kMin},  // the amount is kept
        {kLayerFew, 5, 1, 0},     {kLayerNormal, 5, 1, 1}, {kLayerMany, 5, 1, 2},
        {kNoLayerChoice, 1, 1, 2}, {4, 0, 1, 2},          {kMin, 0, 1, 2},              // any other index
    };
    for (const auto& c : cases) {
        SaverSettings s;
        // 9 is not an expected result in any case, so a store that left the switch alone would
        // fail.
        s.Picture = 9;
        s.Count = c.loadedCount;
        StoreLayerChoice(s, kLayerFields[0], c.index);
        EXPECT_EQ(s.Picture, c.picture) << c.index;
        EXPECT_EQ(s.Count, c.count) << c.index;
    }
}

TEST(LayerChoice, EachLayerPairsItsOwnSwitchAndAmount) {
    // Eight different numbers make a write to the wrong field visible. For the first layer Picture
    // goes from 13 to 1 and Count from 16 to 0, and the other six stay.
    const SaverSettings before{11, 12, 13, 14, 15, 16, 17, 18};
    const SaverSettings expected[] = {
        {11, 12, 1, 14, 15, 0, 17, 18},
        {11, 12, 13, 1, 15, 16, 0, 18},
        {11, 12, 13, 14, 1, 16, 17, 0},
    };
    for (size_t i = 0; i < kLayerFields.size(); ++i) {
        SaverSettings s = before;
        StoreLayerChoice(s, kLayerFields[i], kLayerFew);
        EXPECT_EQ(s, expected[i]) << i;
        EXPECT_EQ(LayerChoiceShown(s, kLayerFields[i]), kLayerFew) << i;
    }
}

TEST(LayerChoice, WhatAnItemStoresShowsAsTheSameItem) {
    for (int32_t index : {kLayerNone, kLayerFew, kLayerNormal, kLayerMany}) {
        // Count 7 with kLayerNone stays 7 in the record and still shows as none, because the
        // switch is what decides.
        for (int32_t count : {0, 1, 2, 7}) {
            SaverSettings s;
            s.Picture2 = 1;
            s.Count2 = count;
            StoreLayerChoice(s, kLayerFields[1], index);
            EXPECT_EQ(LayerChoiceShown(s, kLayerFields[1]), index) << index << "," << count;
        }
    }
}

}  // namespace
}  // namespace orrin
