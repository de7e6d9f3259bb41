// Test entry: one QApplication for the whole run, on the offscreen platform
// unless told otherwise, so widget, timer and event-loop code can run in any
// test without a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/forms/session_bus.h"
#include "platform/x11/display_connection.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    orrin::KeepFromLaunchingSessionBus();  // as the program does: the run leaves no bus behind
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // The application object watches this QApplication's X connection to end
    // with status 0 when the server goes; it must not look at a connection
    // that closed with the QApplication and turn a failed run into a pass.
    orrin::ForgetDisplayConnection();
    return status;
}
