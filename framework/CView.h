#pragma once

class CDocument;
class CObject;

// A window onto a document. The document keeps a list of its views and tells each of them about
// changes through OnUpdate; a view that goes away leaves that list on its own.
class CView {
public:
    CView() = default;
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnInitialUpdate();
    // hint 0 with no object is the initial update; every other hint is the document's to define.
    virtual void OnUpdate(CView* pSender, int hint, CObject* pHint);

    // Leaves the document now, before the view's own destructor runs; the document may close.
    void DetachFromDocument();

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
