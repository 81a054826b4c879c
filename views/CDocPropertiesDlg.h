#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Document Properties": the catalogue's name and description. OK keeps what was typed in the
// members; Cancel leaves them as they were given.
class CDocPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDocPropertiesDlg(QWidget* parent = nullptr);

    std::string m_strDescription;
    std::string m_strName;

    // Members to controls; the dialog opens with the focus in its first field, text selected.
    void LoadControls();

    QLineEdit* NameEdit() const { return m_pName; }
    QPlainTextEdit* DescriptionEdit() const { return m_pDescription; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QLineEdit* m_pName;
    QPlainTextEdit* m_pDescription;
};
