#include "tests/test_support.h"

#include "platform/forms/application.h"

namespace orrin::test {

void StartApplicationRun() {
    static char name[] = "/usr/bin/orrin";
    static char* argv[] = {name, nullptr};
    static int argc = 1;  // Qt keeps a reference to it
    Application().Initialize(argc, argv);
}

}  // namespace orrin::test
