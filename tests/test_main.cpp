// Test entry: one QApplication for the whole run, on the offscreen platform
// unless told otherwise, so widget, timer and event-loop code can run in any
// test without a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/core/session_bus.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    orrin::KeepFromLaunchingSessionBus();  // as the program does: the run leaves no bus behind
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
