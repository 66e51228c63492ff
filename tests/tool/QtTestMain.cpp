// GoogleTest main for widget tests: an application object on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

// Under LeakSanitizer: Qt's platform integration keeps a few objects until exit on purpose.
// The same list is in tests/lsan.supp for the programs that end-to-end tests start.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libqoffscreen.so\n"
           "leak:libqxcb.so\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}

// Under ThreadSanitizer: Qt's libraries are not instrumented, so the hand-over of a queued
// signal's arguments between threads looks like a race. tests/tsan.supp starts with this list.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt5Core.so.5\n"
           "called_from_lib:libQt5Gui.so.5\n"
           "called_from_lib:libQt5Widgets.so.5\n";
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
