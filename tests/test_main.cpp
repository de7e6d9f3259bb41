// Test entry: one QApplication for the whole run (offscreen platform), so
// widget, timer and event-loop code can run in any test.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
