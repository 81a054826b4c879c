/*
 * Keeps a document's path, title, modified flag and list of views. The setters call Changed only
 * when a value really differs. Views are plain pointers the document does not own; AddView,
 * RemoveView and the destructor keep each view's m_pDocument in step with the list. The base steps
 * for new, open and save only update this state and touch no file.
 */
#include "framework/CDocument.h"

#include "framework/CView.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/RecentFileList.h"
#include "framework/Translation.h"

#include <algorithm>

// Views may outlive the document; with the pointer cleared, their own destructor does not call
// back into it.
CDocument::~CDocument() {
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocument::SetPathName(const std::string& path, bool addToRecentFiles) {
    const bool changed = path != m_strPathName;
    m_strPathName = path;
    // Done even when the path is unchanged, and before Changed, so the callback finds the list up
    // to date.
    if (addToRecentFiles && m_pRecentFiles)
        m_pRecentFiles->Add(path);
    if (changed)
        Changed();
}

void CDocument::SetTitle(const std::string& title) {
    if (title == m_strTitle)
        return;
    m_strTitle = title;
    Changed();
}

void CDocument::SetModifiedFlag(bool modified) {
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    Changed();
}

void CDocument::Changed() {
    if (m_onChanged)
        m_onChanged(*this);
}

void CDocument::AddView(CView* pView) {
    if (!pView || std::ranges::find(m_views, pView) != m_views.end())
        return;
    // A view belongs to one document at a time. Leaving the former one may run its last-view
    // callback.
    pView->DetachFromDocument();
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::ranges::find(m_views, pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    if (m_views.empty() && m_onLastViewRemoved)
        m_onLastViewRemoved(this); // may destroy this document: nothing may follow
}

void CDocument::UpdateAllViews(CView* pSender, int hint, CObject* pHint) {
    const std::vector<CView*> snapshot = m_views;
    for (CView* view : snapshot) {
        if (view == pSender)
            continue;
        if (std::ranges::find(m_views, view) == m_views.end())
            continue;
        view->OnUpdate(pSender, hint, pHint);
    }
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    // Comes after DeleteContents, so a modified mark set while emptying does not stay.
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string&) {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::DoSave(const std::string& path, bool) {
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

// Yes passes on the result of DoSave, so a failed save stops the closing. No lets it go on with
// the flag still set; any other answer stops it.
bool CDocument::SaveModified() {
    if (!IsModified())
        return true;
    switch (ShowPrompt(Fill(Tr("Save changes to %1?"), GetSaveQuestionName()),
                       PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
        return DoSave(m_strPathName);
    case PromptAnswer::No:
        return true;
    default:
        return false;
    }
}

std::string CDocument::GetSaveQuestionName() const {
    return m_strPathName.empty() ? m_strTitle : FileNameOf(m_strPathName);
}

void CDocument::DeleteContents() {}

void CDocument::OnCloseDocument() {
    DeleteContents();
}
