// Test programs of the scanning library run with a widget application, as the station does, so that
// messages to the operator reach the user-interface thread.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
