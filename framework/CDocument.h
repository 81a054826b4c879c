#pragma once

#include <functional>
#include <string>
#include <vector>

class CView;
struct DocumentEvent;
class RecentFileList;

// The document of Vel's document/view core: its path name, title, modified flag and views.
class CDocument {
public:
    CDocument() = default;
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::string& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true);

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }

    // Tells every view but the sender, synchronously, in the order the views were added. A view
    // that leaves during the broadcast (its window closed on the hint) is not called again.
    void UpdateAllViews(CView* pSender, const DocumentEvent& event);

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool DoSave(const std::string& path, bool replace = true);
    // The close prompt: true when closing may go on.
    virtual bool SaveModified();
    // What the question of SaveModified calls the document: its file's name, or its title.
    virtual std::string GetSaveQuestionName() const;
    virtual void DeleteContents();
    // Called as the document closes, before it is destroyed.
    virtual void OnCloseDocument();

    // Wired by the document manager.
    void SetRecentFileList(RecentFileList* pRecentFiles) { m_pRecentFiles = pRecentFiles; }
    void SetOnLastViewRemoved(std::function<void(CDocument*)> callback) {
        m_onLastViewRemoved = std::move(callback);
    }
    // Called when the path name, the title or the modified flag changed, or anything else the
    // commands depend on (a catalogue's undo history), so the windows that show them and the
    // commands follow at once.
    void SetOnChanged(std::function<void(CDocument&)> callback) {
        m_onChanged = std::move(callback);
    }

private:
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CView*> m_views;
    RecentFileList* m_pRecentFiles = nullptr;
    std::function<void(CDocument*)> m_onLastViewRemoved;
    std::function<void(CDocument&)> m_onChanged;

protected:
    // Calls the callback of SetOnChanged.
    void Changed();
};
