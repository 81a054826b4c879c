/*
 * Asks the user a question in a modal Qt message box and turns the button pressed into a
 * PromptAnswer. The requested set first picks the buttons and the default one, then the box runs,
 * and its result is mapped back.
 */
#include "app/CMessageBoxPrompt.h"
#include "views/QtText.h"

#include <QApplication>
#include <QMessageBox>

PromptAnswer CMessageBoxPrompt::Show(const std::string& text, PromptButtons buttons) {
    // These values already serve Ok, and OkCancel keeps the preferred one, so Enter confirms
    // there.
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    QMessageBox::StandardButton preferred = QMessageBox::Ok;
    switch (buttons) {
    case PromptButtons::Ok:
        break;
    case PromptButtons::OkCancel:
        shown = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case PromptButtons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        preferred = QMessageBox::Yes;
        break;
    case PromptButtons::YesNoCancel:
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        preferred = QMessageBox::Yes;
        break;
    // Same buttons as YesNo, but Enter answers No.
    case PromptButtons::YesNoDefaultNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        preferred = QMessageBox::No;
        break;
    }
    QMessageBox box(QMessageBox::Warning, "Vel", ToQString(text), shown,
                    QApplication::activeWindow());
    box.setDefaultButton(preferred);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        // Closing a box means its Cancel, or its No.
        if (shown.testFlag(QMessageBox::Cancel))
            return PromptAnswer::Cancel;
        // A box with Ok alone can only answer Ok, however it is closed.
        return shown.testFlag(QMessageBox::No) ? PromptAnswer::No : PromptAnswer::Ok;
    }
}
