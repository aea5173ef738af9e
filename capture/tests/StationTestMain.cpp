// Test programs of the whole station: the Qt application and the class library first, then the
// tests. Each test runs in a process of its own, as the program starts once per process.
#include <classlib/CWinApp.h>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    AfxWinInit(argc, argv);
    return RUN_ALL_TESTS();
}
