/*
 * Implements the file chooser interface with Qt's own dialog, opened over a settable parent
 * window.
 */
#pragma once

#include "app/IFileDialogs.h"

class QWidget;

// File Open through QFileDialog.
class QtFileDialogs : public IFileDialogs {
public:
    void SetParent(QWidget* parent) { m_pParent = parent; }
    std::optional<std::string> GetOpenFileName(const std::string& filters) override;

private:
    // Not owned; while null, the dialog opens without a parent.
    QWidget* m_pParent = nullptr;
};
