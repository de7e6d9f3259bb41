#pragma once
// The order in which a folder's photos are shown, over a count that grows
// while the walk finds more.
//   Shuffle: a deck of cards. Each pass deals every photo known at its start
//   once, in a new random order; photos found meanwhile join the next deal;
//   the first of a deal is never the last of the one before, so no photo
//   comes twice in a row while there are two to choose from.
//   Name: the photos in the order the walk found them, which is natural name
//   order, then round again.
// A photo that could not be shown is left out of every later turn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/core/photo_choices.h"

namespace orrin {

class PhotoDeck {
public:
    PhotoDeck(PictureOrder order, uint32_t seed);

    // The photo to show next, of the `known` found so far; none when every
    // one of them has been left out (or none is known).
    [[nodiscard]] std::optional<uint32_t> Next(size_t known);
    // Before the first Next: the photo a run opens with, a random one of the
    // `known` (Shuffle) or the first (Name). It counts as the first turn of
    // the first pass.
    [[nodiscard]] std::optional<uint32_t> PickFirst(size_t known);
    // The photo could not be shown: no later turn goes to it.
    void LeaveOut(uint32_t photo);
    [[nodiscard]] bool LeftOut(uint32_t photo) const;
    // Passes begun so far: 1 once the first photo has been dealt.
    [[nodiscard]] uint64_t Passes() const { return passes_; }

private:
    void Deal(size_t known);

    const PictureOrder order_;
    std::mt19937 random_;
    std::vector<uint32_t> deal_;   // Shuffle: this pass's order
    size_t position_ = 0;          // the next turn in deal_ (Shuffle) or the next photo (Name)
    std::optional<uint32_t> last_;
    std::optional<uint32_t> first_;  // dealt by PickFirst, before any pass
    std::vector<bool> leftOut_;
    size_t leftOutCount_ = 0;
    uint64_t passes_ = 0;
};

}  // namespace orrin
