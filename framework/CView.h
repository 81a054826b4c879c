#pragma once

class CDocument;
// What a document tells its views: each program's document defines it (Vel's catalogue in
// catalogue/DocumentEvent.h); the framework only hands it on.
struct DocumentEvent;

// A window onto a document. The document keeps a list of its views and tells each of them about
// changes through OnUpdate; a view that goes away leaves that list on its own.
class CView {
public:
    CView() = default;
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return m_pDocument; }

    // Called once the view has joined its document.
    virtual void OnInitialUpdate();
    // One event of the document, sent by pSender (nullptr for the document itself).
    virtual void OnUpdate(CView* pSender, const DocumentEvent& event);

    // Leaves the document now, before the view's own destructor runs; the document may close.
    void DetachFromDocument();

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
