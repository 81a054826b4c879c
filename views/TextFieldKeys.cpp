/*
 * An application-wide event filter claims plain Tab and Shift+Tab for an editable field of one
 * window before a shortcut takes them. The filter is in place from constructor to destructor. In
 * eventFilter an event must pass tests of type, widget, key, modifiers and window, and one that
 * fails any of them goes on untouched.
 */
#include "views/TextFieldKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

TextFieldKeys::TextFieldKeys(QWidget& window, QObject* parent) : QObject(parent), m_window(window) {
    qApp->installEventFilter(this);
}

TextFieldKeys::~TextFieldKeys() {
    qApp->removeEventFilter(this);
}

bool TextFieldKeys::IsTextField(const QObject* object) {
    if (const auto* line = qobject_cast<const QLineEdit*>(object))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(object))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

bool TextFieldKeys::eventFilter(QObject* watched, QEvent* event) {
    // A shortcut override asks the focus widget whether it wants the key itself; saying yes
    // sends the key to the field instead of to the window's shortcut.
    if (event->type() != QEvent::ShortcutOverride || !IsTextField(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    // Shift is masked out because Backtab comes with it; Ctrl+Tab keeps its Ctrl bit and is left
    // alone.
    if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    const auto* field = static_cast<QWidget*>(watched);
    if (field->window() != &m_window)
        return false;
    event->accept();
    return true;
}
