#include "app/dispatch.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
    // Before anything that can take a while: from here on a signal ends the program with status 0.
    orrin::CatchTerminationSignals();
    return orrin::RunOrrin(argc, argv);
}
