/*
 * Takes a view off its document's list, at the latest when it is destroyed.
 */
#include "framework/CView.h"

#include "framework/CDocument.h"

CView::~CView() {
    DetachFromDocument();
}

void CView::OnInitialUpdate() {}

void CView::OnUpdate(CView*, const DocumentEvent&) {}

void CView::DetachFromDocument() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
