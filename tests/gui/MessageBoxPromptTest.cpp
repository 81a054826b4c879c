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
    QMessageBox::StandardButton clicked; // NoButton: Escape
    PromptAnswer expected;
};

TEST(MessageBoxPrompt, EachButtonGivesItsOwnAnswerAndOkIsNotCancel) {
    const std::vector<BoxCase> cases = {
        {PromptButtons::Ok, QMessageBox::Ok, PromptAnswer::Ok},
        // The image window's delete question: OK deletes.
        {PromptButtons::OkCancel, QMessageBox::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::OkCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
        {PromptButtons::YesNo, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNo, QMessageBox::No, PromptAnswer::No},
        {PromptButtons::YesNoCancel, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNoCancel, QMessageBox::No, PromptAnswer::No},
        {PromptButtons::YesNoCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::YesNoCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
    };
    CMessageBoxPrompt prompt;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.clicked));
        QString title;
        WhenBoxShown([&title, clicked = c.clicked](QMessageBox& box) {
            title = box.windowTitle();
            if (clicked == QMessageBox::NoButton)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.button(clicked)->click();
        });
        EXPECT_EQ(prompt.Show("Question?", c.buttons), c.expected);
        EXPECT_EQ(title, "Vel");
    }
}

} // namespace
