#pragma once

class QDialog;
class QLineEdit;

// What makes Vel's dialogs ready to type: each opens with the focus in its first text field and
// that field's text selected, so typing replaces it and a Space types a space instead of pressing
// OK. Enter in a one-line field is OK and Escape is Cancel (QDialog's own keys); Ctrl+Enter is OK
// from anywhere, the multi-line description included, where Enter starts a new line.
class DialogKeys {
public:
    // Called once, when the dialog is made.
    static void AcceptOnCtrlEnter(QDialog& dialog);
    // Called when the dialog is shown.
    static void FocusFirstField(QLineEdit& field);
};
