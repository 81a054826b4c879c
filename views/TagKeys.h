#pragma once

#include "pictures/metadata/PictureTags.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CVelDoc;
class QKeyEvent;
class QWidget;

// The keys photographers rate and label with, as Lightroom has them, for the widgets it watches
// (the list's item views, the image window's canvas): 0 to 5 rate the pictures, X rejects them
// (or takes the reject back when all of them are rejected), 6 to 9 label them red, yellow, green
// and blue (or take that label away when all of them have it). Each key press is one step of the
// catalogue's history. A key with Ctrl, Alt or Meta, and any key while a text field has it, is
// left alone.
class TagKeys : public QObject {
    Q_OBJECT
public:
    struct Target {
        std::function<CVelDoc*()> document;
        // The slots the keys act on: the selection, or the picture shown.
        std::function<std::vector<int>()> selection;
        // Called after a key gave its pictures their tags, when set: where a window shows one
        // picture, it steps on to the next when the user asked for that (GetAdvance).
        std::function<void()> tagged = {};
    };

    // Whether a window showing one picture steps on to the next after a rating or label key:
    // one setting for every window, as culling wants it.
    static void SetAdvance(bool advance);
    static bool GetAdvance();

    // Watches the widgets for the target's keys; the filter lives as long as the first widget.
    static TagKeys* Watch(const std::vector<QWidget*>& widgets, Target target);

    // What the key does to tags, and the name of the step in the history; nullopt for a key
    // that is none of these.
    struct Change {
        std::string name;
        std::function<PictureTags(PictureTags)> apply;
    };
    static std::optional<Change> ChangeFor(const QKeyEvent& key,
                                           const std::vector<PictureTags>& current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TagKeys(Target target, QObject* parent);

    Target m_target;
};
