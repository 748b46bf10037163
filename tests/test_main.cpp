#include "googletest.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // The whole run sees a throw-away home, so the program's folders (settings, backups) never
    // touch a real user's files.
    tltest::TTempHome home;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
