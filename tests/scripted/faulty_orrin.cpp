// The real program with one display fault set through the device's test
// hook, so that scripted tests meet the message boxes of the display set-up
// and of the frame loop on a real display:
//
//   orrin-test-faults FAULT [ARGUMENTS...]   runs as `orrin ARGUMENTS...`
//
// FAULT: no-device (the device creation raises: "DirectXがないか、バージョンが違います",
// then "初期化に失敗しました"), no-mode (16 bits refused: "初期化に失敗しました"),
// no-picture-surface ("step020", then "初期化に失敗しました"), no-background (the
// frame's background draw raises: "step031").
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "platform/display/display_faults.h"

using orrin::DisplayFaults;
using orrin::DisplayOp;

int main(int argc, char** argv) {
    const std::string fault = argc > 1 ? argv[1] : "";
    if (fault == "no-device") {
        DisplayFaults::SetThrow(DisplayOp::DirectDrawCreate, "no display device");
    } else if (fault == "no-mode") {
        DisplayFaults::SetAlways(DisplayOp::SetDisplayMode, orrin::DDERR_INVALIDMODE);
    } else if (fault == "no-picture-surface") {
        // The primary surface and the four strips come first.
        DisplayFaults::Set(DisplayOp::CreateSurface, orrin::DDERR_OUTOFMEMORY, 6);
    } else if (fault == "no-background") {
        DisplayFaults::SetThrow(DisplayOp::BltFast, "the picture is gone");
    } else {
        std::fprintf(stderr, "usage: %s no-device|no-mode|no-picture-surface|no-background [arguments]\n", argv[0]);
        return 2;
    }
    // The message boxes are captioned with the program's name.
    static char name[] = "orrin";
    std::vector<char*> arguments{name};
    for (int i = 2; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    static int count = 0;
    count = static_cast<int>(arguments.size()) - 1;
    return orrin::RunOrrin(count, arguments.data());
}
