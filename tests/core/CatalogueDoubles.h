/*
 * Stands in for the user, the log output and the views when a catalogue document is tested. The
 * two question doubles and the log capture install themselves globally on construction and
 * uninstall on destruction, so each must be alive during the call it serves. Recorded input and
 * scripted answers are public members that a test reads and sets directly. The view needs no
 * global hook: a test adds it to a document, and it keeps a copy of what each event said.
 */
#pragma once

#include "catalogue/DebugLog.h"
#include "catalogue/DocumentEvent.h"
#include "catalogue/questions/IDirectoryChooser.h"
#include "catalogue/questions/IPropertiesDialogs.h"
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
    // Leaves no chooser installed rather than bringing back an earlier one, so two must not
    // overlap.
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

    // The texts are recorded before the answer is looked at, so a test can see what was shown even
    // on Cancel. On Cancel the caller's strings stay as they were.
    bool ShowDocumentProperties(std::string& name, std::string& description) override {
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
        // Only these two fields are replaced; the sizes go back as they came.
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
        // The sink holds this object's address, so it must stay in place until the destructor
        // clears the sink. Pieces are joined without a separator, and line ends appear only where
        // the log writes them.
        debuglog::SetSink([this](std::string_view line) { m_text += line; });
    }
    ~LogCapture() { debuglog::SetSink({}); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// A view that records the events it receives.
class RecordingView : public CView {
public:
    // The picture is kept as a pointer for comparing identity. After a deletion it may no longer
    // be followed, so anything else about the picture has to be taken during the event, through
    // detail.
    struct Update {
        CatalogueHint hint;
        // The event's picture and slot; nullptr and -1 for the events of many pictures.
        const CPicture* picture = nullptr;
        int slot = -1;
        // PictureNameChanged's names, PicturesTagged's slots.
        std::string oldName;
        std::string newName;
        std::vector<int> taggedSlots;
        std::string detail;
    };
    void OnUpdate(CView* pSender, const DocumentEvent& event) override {
        Update update;
        update.hint = event.GetHint();
        // The generic handler takes every event without a handler of its own and needs its picture
        // and slot members. A new event type lacking them will not compile until it gets its own
        // handler.
        event.Visit(EventHandlers{
            [&](const PictureNameChanged& renamed) {
                update.picture = &renamed.picture;
                update.slot = renamed.slot;
                update.oldName = renamed.oldName;
                update.newName = renamed.newName;
            },
            [&](const PicturesTagged& tagged) { update.taggedSlots = tagged.taggedSlots; },
            [&](const auto& onePicture) {
                update.picture = &onePicture.picture;
                update.slot = onePicture.slot;
            },
        });
        // Called while the broadcast is still running, so a test can look at the document in that
        // state or change its views.
        update.detail = m_describe ? m_describe(pSender, event) : "";
        m_updates.push_back(std::move(update));
    }
    std::vector<Update> m_updates;
    std::function<std::string(CView*, const DocumentEvent&)> m_describe;
};
