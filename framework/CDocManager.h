#pragma once

#include "framework/CDocTemplate.h"
#include "framework/RecentFileList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocument;

// Owns the document types and the open documents, and carries out New, Open and Close.
class CDocManager {
public:
    CDocManager();
    ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }

    RecentFileList& GetRecentFiles() { return m_recentFiles; }
    const RecentFileList& GetRecentFiles() const { return m_recentFiles; }

    // The GUI's part: bring a document's first window forward, and close all of its windows.
    void SetActivateDocument(std::function<void(CDocument&)> activate) {
        m_activate = std::move(activate);
    }
    void SetCloseDocumentViews(std::function<void(CDocument&)> closeViews) {
        m_closeViews = std::move(closeViews);
    }
    // Told when an open document's path name, title or modified flag changed.
    void SetDocumentChanged(std::function<void(CDocument&)> changed) {
        m_changed = std::move(changed);
    }

    // File New: the first type that names itself for New makes the document; nullptr when the
    // document declined (the user cancelled the folder choice) or no frame could be made.
    CDocument* OnFileNew();
    // Opening a path that an open document has already activates that document.
    CDocument* OpenDocumentFile(const std::string& path);
    CDocument* FindOpenDocument(const std::string& path) const;
    // Brings the document's first window forward (nothing without the GUI).
    void ActivateDocument(CDocument& document);
    // A new frame of the given type onto a document already open.
    bool CreateFrame(const CDocTemplate& docTemplate, CDocument& document);

    // Asks the close prompt; false when the user cancelled.
    bool CloseDocument(CDocument& document);
    // Closes without asking.
    void CloseDocumentNow(CDocument& document);
    bool SaveAllModified();
    void CloseAllDocuments();

    std::vector<CDocument*> GetDocuments() const;

private:
    CDocument* Adopt(std::unique_ptr<CDocument> document);
    void Discard(CDocument* document);

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    RecentFileList m_recentFiles;
    std::function<void(CDocument&)> m_activate;
    std::function<void(CDocument&)> m_closeViews;
    std::function<void(CDocument&)> m_changed;
};
