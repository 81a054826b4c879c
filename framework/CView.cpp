/*
 * Ties a view's life to its document's list: destruction detaches it, which may close the
 * document.
 */
#include "framework/CView.h"

#include "framework/CDocument.h"

CView::~CView() {
    DetachFromDocument();
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, int, CObject*) {}

void CView::DetachFromDocument() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
