#pragma once

#include <QMdiSubWindow>

class CDocument;
class CView;

// A catalogue window or an image window in the main window's MDI area. It holds one view and
// takes its caption from that view only. Closing it asks the document's close prompt only when
// it holds the document's last view; the view then leaves its document and the frame deletes
// itself.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // resourceId: IDR_VELTYPE or IDR_IMAGETYPE. The view must derive from CView.
    CChildFrame(int resourceId, QWidget* view, QWidget* parent = nullptr);
    ~CChildFrame() override;

    int GetResourceId() const { return m_nResourceId; }
    bool IsImageWindow() const;
    QWidget* GetViewWidget() const { return m_pViewWidget; }
    CView* GetView() const { return m_pView; }
    CDocument* GetDocument() const;
    bool IsClosing() const { return m_bClosing; }

    // Closes without the close prompt (the document is closing, or the user was asked already).
    void CloseNow();

    // The frame that holds a view, or nullptr.
    static CChildFrame* FromView(CView* view);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int m_nResourceId;
    QWidget* m_pViewWidget;
    CView* m_pView;
    bool m_bSkipPrompt = false;
    bool m_bClosing = false;
};
