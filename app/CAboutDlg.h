#pragma once

#include "app/ProcessLauncher.h"

#include <QDialog>

class QPushButton;

// The About box: the program's name and version, a line about it, OK and Home Page.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(ProcessLauncher launcher, QString homePage, QWidget* parent = nullptr);

    QPushButton* GetHomePageButton() const { return m_pHomePage; }
    // Opens the home page in the desktop's browser; the box stays open either way.
    void OnHomePage();

private:
    ProcessLauncher m_launcher;
    QString m_strHomePage;
    QPushButton* m_pHomePage;
};
