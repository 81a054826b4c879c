#include "app/CMessageBoxPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the message box once it runs, as a user would.
void WhenBoxShown(std::function<void(QMessageBox&)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            act(*box);
        else
            WhenBoxShown(act);
    });
}

struct BoxCase {
    PromptButtons buttons;
    QMessageBox::StandardButton clicked; // NoButton: the key is pressed instead
    PromptAnswer expected;
    Qt::Key key = Qt::Key_Escape;
};

TEST(MessageBoxPrompt, EachButtonGivesItsOwnAnswerAndOkIsNotCancel) {
    const std::vector<BoxCase> cases = {
        {PromptButtons::Ok, QMessageBox::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, QMessageBox::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::OkCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
        {PromptButtons::YesNo, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNo, QMessageBox::No, PromptAnswer::No},
        {PromptButtons::YesNoCancel, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNoCancel, QMessageBox::No, PromptAnswer::No},
        {PromptButtons::YesNoCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::YesNoCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
        // The delete question: only a deliberate Yes deletes.
        {PromptButtons::YesNoDefaultNo, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNoDefaultNo, QMessageBox::No, PromptAnswer::No},
        {PromptButtons::YesNoDefaultNo, QMessageBox::NoButton, PromptAnswer::No},
        {PromptButtons::YesNoDefaultNo, QMessageBox::NoButton, PromptAnswer::No, Qt::Key_Return},
        {PromptButtons::YesNoDefaultNo, QMessageBox::NoButton, PromptAnswer::No, Qt::Key_Space},
    };
    CMessageBoxPrompt prompt;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.clicked));
        SCOPED_TRACE(c.key);
        QString title;
        WhenBoxShown([&title, clicked = c.clicked, key = c.key](QMessageBox& box) {
            title = box.windowTitle();
            if (clicked == QMessageBox::NoButton) {
                // The key goes where the box put the focus, as a user's key would.
                QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
                // A key the box ignored must fail the row (every key row expects No or
                // Cancel), not hang the test.
                if (box.isVisible()) {
                    QAbstractButton* yes = box.button(QMessageBox::Yes);
                    (yes ? yes : box.button(QMessageBox::Ok))->click();
                }
            } else {
                box.button(clicked)->click();
            }
        });
        EXPECT_EQ(prompt.Show("Question?", c.buttons), c.expected);
        EXPECT_EQ(title, "Vel");
    }
}

} // namespace
