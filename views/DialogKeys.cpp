/*
 * Small helpers that give a dialog its accepting shortcuts and place the focus in a field.
 */
#include "views/DialogKeys.h"

#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

void DialogKeys::AcceptOnCtrlEnter(QDialog& dialog) {
    // Qt tells the main Return key from the keypad's Enter, so each needs a shortcut of its own.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, &dialog);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &dialog, &QDialog::accept);
    }
}

void DialogKeys::FocusFirstField(QLineEdit& field) {
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
}
