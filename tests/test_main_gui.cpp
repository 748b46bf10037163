#include "googletest.h"

#include <QApplication>

// Main of the widget tests. They run headless: CTest sets QT_QPA_PLATFORM=offscreen for the
// tests, but not while it lists them, and a developer may run the binary directly.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
