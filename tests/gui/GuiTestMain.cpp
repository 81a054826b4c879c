#include "support/HomeSandbox.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The GUI tests run offscreen in one QApplication, with settings and data paths of Qt's test
// mode and a home of their own (its Trash above all), so the user's own settings and files are
// never read or written.
int main(int argc, char** argv) {
    const HomeSandbox home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // QSettings does not follow the test mode: its files go to a directory of the run's own.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vel");
    QApplication::setOrganizationName("VelTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
