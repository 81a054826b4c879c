/*
 * Owns the open documents and takes each through the same life: a template makes it, Adopt wires
 * and stores it, the document loads or starts empty, and CreateFrame gives it a window. A document
 * ends in one of two ways, through CloseDocumentNow or when its last view leaves, and both call
 * OnCloseDocument before Discard destroys it. Pointers handed out do not own, and are dead once
 * the document closes.
 */
#include "framework/CDocManager.h"

#include "framework/CDocument.h"
#include "framework/PathNames.h"

#include <algorithm>
#include <filesystem>

namespace {

// Resolves links and ".." as far as the path exists, so two spellings of one file compare equal.
// On an error the path is compared as it stands.
std::string Normalised(const std::string& path) {
    std::error_code error;
    auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

} // namespace

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
    // The callbacks hold this manager; cleared first, none can call Discard while the list itself
    // is being destroyed.
    for (auto& document : m_documents)
        document->SetOnLastViewRemoved({});
}

// Order counts: OpenDocumentFile uses the first template added, OnFileNew the first with a
// fileNewName.
CDocTemplate* CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    m_templates.push_back(std::move(docTemplate));
    return m_templates.back().get();
}

CDocument* CDocManager::Adopt(std::unique_ptr<CDocument> document) {
    CDocument* raw = document.get();
    raw->SetRecentFileList(&m_recentFiles);
    // Reads m_changed at each call, so a callback set after the document was adopted still takes
    // effect.
    raw->SetOnChanged([this](CDocument& changed) {
        if (m_changed)
            m_changed(changed);
    });
    m_documents.push_back(std::move(document));
    return raw;
}

void CDocManager::Discard(CDocument* document) {
    std::erase_if(m_documents, [document](const auto& owned) { return owned.get() == document; });
}

CDocument* CDocManager::OnFileNew() {
    auto it = std::ranges::find_if(
        m_templates, [](const auto& t) { return !t->GetStrings().fileNewName.empty(); });
    if (it == m_templates.end())
        return nullptr;
    auto made = (*it)->CreateNewDocument();
    if (!made)
        return nullptr;
    CDocument* document = Adopt(std::move(made));
    if (!document->OnNewDocument() || !CreateFrame(**it, *document)) {
        CloseDocumentNow(*document);
        return nullptr;
    }
    return document;
}

CDocument* CDocManager::FindOpenDocument(const std::string& path) const {
    const std::string wanted = Normalised(path);
    for (const auto& document : m_documents) {
        // A document not yet saved has no path and never matches.
        if (!document->GetPathName().empty() && Normalised(document->GetPathName()) == wanted)
            return document.get();
    }
    return nullptr;
}

void CDocManager::ActivateDocument(CDocument& document) {
    if (m_activate)
        m_activate(document);
}

CDocument* CDocManager::OpenDocumentFile(const std::string& path) {
    if (CDocument* open = FindOpenDocument(path)) {
        ActivateDocument(*open);
        return open;
    }
    // Every file matches the first type at least as well as any other: files open as catalogues.
    if (m_templates.empty())
        return nullptr;
    const CDocTemplate& docTemplate = *m_templates.front();
    auto made = docTemplate.CreateNewDocument();
    if (!made)
        return nullptr;
    CDocument* document = Adopt(std::move(made));
    if (!document->OnOpenDocument(path)) {
        CloseDocumentNow(*document);
        return nullptr;
    }
    // Set only after the load succeeded, because SetPathName also puts the path on the recent file
    // list.
    document->SetPathName(path);
    document->SetTitle(FileNameOf(path));
    if (!CreateFrame(docTemplate, *document)) {
        CloseDocumentNow(*document);
        return nullptr;
    }
    return document;
}

bool CDocManager::CreateFrame(const CDocTemplate& docTemplate, CDocument& document) {
    // Runs from RemoveView when the last window goes. It does not ask about unsaved changes; only
    // CloseDocument and SaveAllModified do.
    document.SetOnLastViewRemoved([this](CDocument* closing) {
        // Clearing the callback destroys this closure and its copy of this: keep it first.
        CDocManager* manager = this;
        closing->SetOnLastViewRemoved({});
        closing->OnCloseDocument();
        manager->Discard(closing);
    });
    return docTemplate.CreateNewFrame(document);
}

bool CDocManager::CloseDocument(CDocument& document) {
    if (!document.SaveModified())
        return false;
    CloseDocumentNow(document);
    return true;
}

void CDocManager::CloseDocumentNow(CDocument& document) {
    // Without this, removing the last view below would destroy the document while this method
    // still uses it.
    document.SetOnLastViewRemoved({});
    if (m_closeViews)
        m_closeViews(document);
    // Works on a copy, since RemoveView erases from the list being walked.
    for (CView* view : std::vector<CView*>(document.GetViews()))
        document.RemoveView(view);
    document.OnCloseDocument();
    Discard(&document);
}

bool CDocManager::SaveAllModified() {
    // The first cancel stops the loop; documents saved before it stay saved, and none is closed.
    for (CDocument* document : GetDocuments()) {
        if (!document->SaveModified())
            return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments() {
    for (CDocument* document : GetDocuments())
        CloseDocumentNow(*document);
}

std::vector<CDocument*> CDocManager::GetDocuments() const {
    std::vector<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.push_back(document.get());
    return documents;
}
