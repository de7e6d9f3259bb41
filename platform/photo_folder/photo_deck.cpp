#include "platform/photo_folder/photo_deck.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace orrin {

PhotoDeck::PhotoDeck(PictureOrder order, uint32_t seed) : order_(order), random_(seed) {}

bool PhotoDeck::LeftOut(uint32_t photo) const { return photo < leftOut_.size() && leftOut_[photo]; }

void PhotoDeck::LeaveOut(uint32_t photo) {
    if (photo >= leftOut_.size()) leftOut_.resize(photo + 1, false);
    if (!leftOut_[photo]) ++leftOutCount_;
    leftOut_[photo] = true;
}

void PhotoDeck::Deal(size_t known) {
    deal_.clear();
    for (uint32_t photo = 0; photo < known; ++photo)
        if (!LeftOut(photo)) deal_.push_back(photo);
    if (passes_ == 0 && first_) std::erase(deal_, *first_);  // already shown: the first pass goes on after it
    std::shuffle(deal_.begin(), deal_.end(), random_);
    // Across the end of a pass too: the last of the old deal is not the
    // first of the new one, it goes to a random place further on.
    if (deal_.size() > 1 && last_ && deal_.front() == *last_) {
        std::uniform_int_distribution<size_t> later(1, deal_.size() - 1);
        std::swap(deal_.front(), deal_[later(random_)]);
    }
    position_ = 0;
    ++passes_;
}

std::optional<uint32_t> PhotoDeck::PickFirst(size_t known) {
    std::vector<uint32_t> usable;
    for (uint32_t photo = 0; photo < known && photo < UINT32_MAX; ++photo)
        if (!LeftOut(photo)) usable.push_back(photo);
    if (usable.empty()) return std::nullopt;
    uint32_t photo = usable.front();
    if (order_ == PictureOrder::Shuffle) {
        photo = usable[std::uniform_int_distribution<size_t>(0, usable.size() - 1)(random_)];
    } else {
        passes_ = 1;
        position_ = photo + 1;
    }
    first_ = photo;
    last_ = photo;
    return photo;
}

std::optional<uint32_t> PhotoDeck::Next(size_t known) {
    if (known > UINT32_MAX) known = UINT32_MAX;
    if (order_ == PictureOrder::Name) {
        if (passes_ == 0) passes_ = 1;
        for (size_t tries = 0; tries < known; ++tries) {
            if (position_ >= known) {
                position_ = 0;
                ++passes_;
            }
            const auto photo = static_cast<uint32_t>(position_++);
            if (!LeftOut(photo)) return last_ = photo;
        }
        return std::nullopt;
    }
    // The rest of this deal, else a new one; a second new deal would find no more.
    for (int deals = 0; deals < 2; ++deals) {
        while (position_ < deal_.size()) {
            const uint32_t photo = deal_[position_++];
            if (!LeftOut(photo)) return last_ = photo;
        }
        if (known == 0) break;
        Deal(known);
    }
    return std::nullopt;
}

}  // namespace orrin
