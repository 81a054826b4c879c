/*
 * Stands in for the user and the log in document tests. The chooser and the dialogs register
 * themselves on construction and clear the registration on destruction, so one of each kind can be
 * active at a time. A test sets the answers before calling the document and afterwards reads what
 * was asked, shown, logged or broadcast.
 */
#pragma once

#include "catalogue/DebugLog.h"
#include "catalogue/IDirectoryChooser.h"
#include "catalogue/IPropertiesDialogs.h"
#include "framework/CView.h"

#include <optional>
#include <string>
#include <vector>

// Answers the folder choice with a fixed directory (nullopt: the user cancels).
class FixedDirectoryChooser : public IDirectoryChooser {
public:
    explicit FixedDirectoryChooser(std::optional<std::string> answer)
        : m_answer(std::move(answer)) {
        SetDirectoryChooser(this);
    }
    ~FixedDirectoryChooser() override { SetDirectoryChooser(nullptr); }
    std::optional<std::string> ChooseDirectory() override {
        ++m_nAsked;
        return m_answer;
    }
    int m_nAsked = 0;

private:
    std::optional<std::string> m_answer;
};

// Plays the two property dialogs: OK with the fields it is given, or Cancel.
class ScriptedDialogs : public IPropertiesDialogs {
public:
    ScriptedDialogs() { SetPropertiesDialogs(this); }
    ~ScriptedDialogs() override { SetPropertiesDialogs(nullptr); }

    bool ShowDocumentProperties(std::string& name, std::string& description) override {
        // Recorded before the answer is decided, so a test can also see what a cancelled dialog
        // was given.
        m_shownName = name;
        m_shownDescription = description;
        if (!m_ok)
            return false;
        name = m_name;
        description = m_description;
        return true;
    }
    bool ShowImageInformation(ImageInfoFields& fields) override {
        m_shownFields = fields;
        if (!m_ok)
            return false;
        // Only these two fields are changed; the sizes stay as they were passed in.
        fields.description = m_description;
        fields.fileName = m_fileName;
        return true;
    }

    bool m_ok = true;
    std::string m_name;
    std::string m_description;
    std::string m_fileName;
    std::string m_shownName;
    std::string m_shownDescription;
    ImageInfoFields m_shownFields;
};

// Collects the diagnostic log instead of printing it.
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, so the destructor has to replace it before the
        // text goes away.
        debuglog::SetSink([this](std::string_view line) { m_text += line; });
    }
    ~LogCapture() { debuglog::SetSink({}); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// A view that records the hints it receives.
class RecordingView : public CView {
public:
    struct Update {
        int hint;
        CObject* object;
        std::string detail;
    };
    void OnUpdate(CView* pSender, int hint, CObject* pHint) override {
        // The description is made during the call, while the hint object still exists. Afterwards
        // the stored pointer may only be compared, as its object can be gone.
        m_updates.push_back({hint, pHint, m_describe ? m_describe(pSender, hint, pHint) : ""});
    }
    std::vector<Update> m_updates;
    std::function<std::string(CView*, int, CObject*)> m_describe;
};
