#include "platform/photo_folder/photo_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace orrin {
namespace {

std::vector<uint32_t> Draw(PhotoDeck& deck, size_t known, size_t count) {
    std::vector<uint32_t> drawn;
    for (size_t i = 0; i < count; ++i) {
        const auto photo = deck.Next(known);
        EXPECT_TRUE(photo.has_value());
        if (photo) drawn.push_back(*photo);
    }
    return drawn;
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> photos) {
    std::sort(photos.begin(), photos.end());
    return photos;
}

std::vector<uint32_t> AllBelow(uint32_t known) {
    std::vector<uint32_t> all(known);
    for (uint32_t i = 0; i < known; ++i) all[i] = i;
    return all;
}

// Every photo once before any repeats, a new order each pass, and never one
// photo twice in a row, across the end of a pass too.
TEST(PhotoDeck, ShuffleDealsEveryPhotoOncePerPassNeverTwiceInARow) {
    for (const uint32_t known : {2u, 3u, 10u}) {
        for (uint32_t seed = 0; seed < 50; ++seed) {
            PhotoDeck deck(PictureOrder::Shuffle, seed);
            const std::vector<uint32_t> drawn = Draw(deck, known, known * 6);
            std::set<std::vector<uint32_t>> orders;
            for (size_t pass = 0; pass < 6; ++pass) {
                const std::vector<uint32_t> order(drawn.begin() + pass * known, drawn.begin() + (pass + 1) * known);
                EXPECT_EQ(Sorted(order), AllBelow(known)) << "seed " << seed << " pass " << pass;
                orders.insert(order);
            }
            for (size_t i = 1; i < drawn.size(); ++i) ASSERT_NE(drawn[i], drawn[i - 1]) << "seed " << seed;
            if (known == 10) {
                EXPECT_GT(orders.size(), 1u);
            }
            EXPECT_EQ(deck.Passes(), 6u);
        }
    }
}

// Photos the walk finds during a pass wait for the next deal.
TEST(PhotoDeck, PhotosFoundLaterJoinTheNextDeal) {
    PhotoDeck deck(PictureOrder::Shuffle, 7);
    std::vector<uint32_t> first = Draw(deck, 5, 2);
    const std::vector<uint32_t> rest = Draw(deck, 8, 3);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(Sorted(first), AllBelow(5));
    EXPECT_EQ(Sorted(Draw(deck, 8, 8)), AllBelow(8));
}

// The photo a run opens with is the first turn of the first pass: a random
// one for Shuffle (not always the first found), the first for Name.
TEST(PhotoDeck, TheOpeningPhotoIsTheFirstTurn) {
    std::set<uint32_t> openings;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        PhotoDeck deck(PictureOrder::Shuffle, seed);
        const uint32_t first = *deck.PickFirst(6);
        openings.insert(first);
        std::vector<uint32_t> pass = Draw(deck, 6, 5);
        EXPECT_NE(pass.front(), first);
        pass.push_back(first);
        EXPECT_EQ(Sorted(pass), AllBelow(6)) << "seed " << seed;
        EXPECT_EQ(Sorted(Draw(deck, 6, 6)), AllBelow(6));
    }
    EXPECT_GT(openings.size(), 1u);
    PhotoDeck byName(PictureOrder::Name, 0);
    EXPECT_EQ(byName.PickFirst(3), std::optional<uint32_t>(0));
    EXPECT_EQ(Draw(byName, 3, 3), (std::vector<uint32_t>{1, 2, 0}));
}

TEST(PhotoDeck, NameGoesThroughInOrderAndRoundAgain) {
    PhotoDeck deck(PictureOrder::Name, 1);
    EXPECT_EQ(Draw(deck, 2, 2), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Draw(deck, 4, 5), (std::vector<uint32_t>{2, 3, 0, 1, 2}));  // found meanwhile: in their place
    EXPECT_EQ(deck.Passes(), 2u);
}

// A photo that could not be shown gets no later turn, also when it was
// already dealt; with none left, the deck says so instead of going round for
// ever.
TEST(PhotoDeck, PhotosLeftOutGetNoTurn) {
    for (const PictureOrder order : {PictureOrder::Shuffle, PictureOrder::Name}) {
        PhotoDeck deck(order, 3);
        const uint32_t first = *deck.Next(4);
        const uint32_t kept = (first + 2) % 4;
        deck.LeaveOut((first + 1) % 4);
        deck.LeaveOut((first + 3) % 4);
        for (const uint32_t photo : Draw(deck, 4, 20)) {
            EXPECT_TRUE(photo == first || photo == kept) << photo;
        }
        deck.LeaveOut(first);
        deck.LeaveOut(kept);
        EXPECT_FALSE(deck.Next(4).has_value());
        EXPECT_EQ(deck.Next(5), std::optional<uint32_t>(4));  // one found after all
        EXPECT_FALSE(PhotoDeck(order, 3).Next(0).has_value());
    }
}

}  // namespace
}  // namespace orrin
