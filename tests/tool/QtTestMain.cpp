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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
