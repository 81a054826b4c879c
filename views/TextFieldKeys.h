#pragma once

#include <QObject>

class QWidget;

// Keeps Tab and Shift+Tab for the text field the user types in (the label editor, the list's
// filter, any line edit of the window): there they move the focus as in every form, while
// everywhere else in the window they stay Next and Previous Image. Without this the window's
// shortcuts took the keys first, and Tab in the label editor switched to an image window with
// the edit left open behind it.
class TextFieldKeys : public QObject {
    Q_OBJECT
public:
    // Watches the keys that reach the text fields of `window` (a filter on the application, as
    // the fields come and go).
    TextFieldKeys(QWidget& window, QObject* parent);
    ~TextFieldKeys() override;

    // True for a widget the user types in: a line edit, a text edit, a spin box, not read-only.
    static bool IsTextField(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
};
