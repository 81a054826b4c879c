#pragma once

#include "app/ProcessLauncher.h"

#include <QDialog>

class QPushButton;

// The About box: the program's name and version, a line about it, OK and Home Page. The home
// page is the settings' web address, or else the installed manual; where there is neither, the
// button is not shown.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // Where the build installs the manual.
    static QString InstalledManual();

    CAboutDlg(ProcessLauncher launcher, QString homePage, QWidget* parent = nullptr,
              QString manual = InstalledManual());

    QPushButton* GetHomePageButton() const { return m_pHomePage; }
    // Opens the home page with the desktop's handler; the box stays open either way.
    void OnHomePage();

private:
    bool OpensManual() const;

    ProcessLauncher m_launcher;
    QString m_strHomePage;
    QString m_strManual;
    QPushButton* m_pHomePage;
};
