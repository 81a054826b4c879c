#include "app/CChildFrame.h"

#include "framework/CDocument.h"
#include "framework/CView.h"
#include "views/Resource.h"

#include <QCloseEvent>

CChildFrame::CChildFrame(int resourceId, QWidget* view, QWidget* parent)
    : QMdiSubWindow(parent), m_nResourceId(resourceId), m_pViewWidget(view),
      m_pView(dynamic_cast<CView*>(view)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowTitle(view->windowTitle());
    connect(view, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

CChildFrame::~CChildFrame() {
    if (m_pView)
        m_pView->DetachFromDocument();
}

bool CChildFrame::IsImageWindow() const {
    return m_nResourceId == IDR_IMAGETYPE;
}

CDocument* CChildFrame::GetDocument() const {
    return m_pView ? m_pView->GetDocument() : nullptr;
}

void CChildFrame::CloseNow() {
    m_bSkipPrompt = true;
    close();
}

CChildFrame* CChildFrame::FromView(CView* view) {
    for (QWidget* widget = dynamic_cast<QWidget*>(view); widget; widget = widget->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(widget))
            return frame;
    }
    return nullptr;
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (m_bClosing) {
        event->accept();
        return;
    }
    CDocument* document = GetDocument();
    const bool lastView = document && document->GetViews().size() == 1;
    if (lastView && !m_bSkipPrompt && !document->SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_bClosing = true;
    // Any other view leaves its document at once, so the document's view list is true while the
    // frame waits for its deletion. The last view stays until the frame is deleted: the
    // document closes with it, and the close may have been asked for from inside one of the
    // document's own calls (a picture deleted under its last image window).
    if (m_pView && !lastView)
        m_pView->DetachFromDocument();
}
