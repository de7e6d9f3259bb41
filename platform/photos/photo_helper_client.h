#pragma once
// PhotoDecoder's way of decoding in orrin-photo-helper, the sandboxed helper
// process: the photo's descriptor and a memfd for the pixels go over a
// socket, the pixels come back in the memfd. A helper that crashes, hangs
// past the deadline, or breaks its sandbox costs that one photo: it is ended,
// the call says why in one line, and the next call starts another.

#include <chrono>
#include <memory>
#include <string>

#include "platform/photos/photo_decoder.h"

namespace orrin {

struct HelperSettings {
    // Empty: ../libexec/orrin/orrin-photo-helper from the running program,
    // where the package installs it and where the build tree puts it.
    std::string path;
    // The longest one photo may take, from its request to its pixels.
    std::chrono::milliseconds deadline{20000};
    // Tests: lets the helper act out faults (photo_helper_main.cpp).
    bool testFaults = false;
};

std::unique_ptr<PhotoDecoder::Backend> HelperDecoding(HelperSettings settings = {});

// Where HelperDecoding looks by default.
std::string HelperBesideProgram();

}  // namespace orrin
