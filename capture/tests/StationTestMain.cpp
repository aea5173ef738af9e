// Test programs of the whole station: the Qt application and the class library first, then the
// tests. Each test runs in a process of its own, as the program starts once per process.
#include <classlib/CWinApp.h>
#include <classlib/CWnd.h>

#include <QApplication>

#include <gtest/gtest.h>

// Sanitizer builds read these. SANE's "test" backend exits its reader thread without freeing its
// buffer when a page is cancelled; Qt is not built with ThreadSanitizer, so its own
// synchronisation is invisible to it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libsane-test.so\n";
}
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "race:libQt6Core.so\nrace:libQt6Gui.so\nmutex:libQt6Core.so\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    AfxWinInit(argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the program's exit does: the window goes, and the strip's threads with it, before the class
    // library's state that they post through.
    if (CWnd* window = AfxGetMainWnd())
        window->DestroyWindow();
    return result;
}
