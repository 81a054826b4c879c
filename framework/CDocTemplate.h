#pragma once

#include <functional>
#include <memory>
#include <string>

class CDocument;

// One document type: how to make its documents and how the GUI shows one in a new frame.
class CDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    // Makes a frame with this type's view for the document, attaches the view, runs its initial
    // update and shows it. False when no frame could be made.
    using FrameFactory = std::function<bool(CDocument&)>;

    struct Strings {
        std::string docName;
        std::string fileNewName;
        std::string filterName;
        std::string filterExt;
        std::string regFileTypeId;
        std::string regFileTypeName;
    };

    CDocTemplate(int resourceId, Strings strings, DocumentFactory makeDocument,
                 FrameFactory makeFrame)
        : m_nResourceId(resourceId), m_strings(std::move(strings)),
          m_makeDocument(std::move(makeDocument)), m_makeFrame(std::move(makeFrame)) {}

    int GetResourceId() const { return m_nResourceId; }
    const Strings& GetStrings() const { return m_strings; }
    std::unique_ptr<CDocument> CreateNewDocument() const {
        return m_makeDocument ? m_makeDocument() : nullptr;
    }
    bool CreateNewFrame(CDocument& document) const { return m_makeFrame && m_makeFrame(document); }

private:
    int m_nResourceId;
    Strings m_strings;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
};
