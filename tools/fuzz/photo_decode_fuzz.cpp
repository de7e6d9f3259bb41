// libFuzzer harness for the photo helper's decode entry, PreparePhoto, with
// the helper's own limits: any bytes are decoded (whichever decoder their
// first bytes name), turned, framed, resampled and dithered, or refused,
// without a fault of memory or arithmetic. Run with tools/fuzz/fuzz_photos.sh.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/photos/photo_decoders.h"
#include "platform/photos/prepare_photo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = orrin::PrepareDecoders().has_value();
    if (!ready) std::abort();
    // A shrink that crops and a tall fit over its blurred copy, by turns.
    const orrin::PhotoTarget target = size % 2 == 0 ? orrin::PhotoTarget{64, 48, orrin::Framing::Fill}
                                                    : orrin::PhotoTarget{40, 90, orrin::Framing::Fit};
    std::vector<uint16_t> pixels(static_cast<size_t>(target.width) * static_cast<size_t>(target.height));
    (void)orrin::PreparePhoto({data, size}, target, pixels);
    return 0;
}
