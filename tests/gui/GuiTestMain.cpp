#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The GUI tests run offscreen in one QApplication, with settings and data paths of Qt's test
// mode, so the user's own settings are never read or written.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vel");
    QApplication::setOrganizationName("VelTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
