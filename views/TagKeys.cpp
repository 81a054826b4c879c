/*
 * Turns key presses on the watched widgets into tag changes on a document's pictures. The event
 * filter asks the target for its document and selection at each press, collects the current tags,
 * and lets ChangeFor pick a function that maps old tags to new ones. TagPictures then applies that
 * function to the selected slots, and the tagged callback runs last. The advance setting is just
 * stored here; the filter does not consult it.
 */
#include "views/TagKeys.h"

#include "catalogue/CVelDoc.h"
#include "framework/Translation.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace {

constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// An empty list counts as false, where all_of alone would say true: with no tags to look at, X
// rejects rather than takes a reject back.
bool AllOf(const std::vector<PictureTags>& tags,
           const std::function<bool(const PictureTags&)>& is) {
    return !tags.empty() && std::ranges::all_of(tags, is);
}

// Whether windows showing one picture step on after a key (SetAdvance).
bool g_advance = false;

} // namespace

TagKeys::TagKeys(Target target, QObject* parent) : QObject(parent), m_target(std::move(target)) {}

void TagKeys::SetAdvance(bool advance) {
    g_advance = advance;
}

bool TagKeys::GetAdvance() {
    return g_advance;
}

// The list must not be empty, because its first widget becomes the filter's parent.
TagKeys* TagKeys::Watch(const std::vector<QWidget*>& widgets, Target target) {
    auto* keys = new TagKeys(std::move(target), widgets.front());
    for (QWidget* widget : widgets)
        widget->installEventFilter(keys);
    return keys;
}

std::optional<TagKeys::Change> TagKeys::ChangeFor(const QKeyEvent& key,
                                                  const std::vector<PictureTags>& current) {
    // Shift and the keypad flag are not in the mask, so Shift+X and keypad digits still act.
    if (key.modifiers() & kCommandModifiers)
        return std::nullopt;
    const int code = key.key();
    if (code >= Qt::Key_0 && code <= Qt::Key_5) {
        const int stars = code - Qt::Key_0;
        return Change{Tr("Rating"), [stars](PictureTags tags) {
                          tags.rating = stars;
                          return tags;
                      }};
    }
    if (code == Qt::Key_X) {
        // With one picture rejected and one at 3 stars, X rejects both; a second X sets both to 0,
        // so the 3 does not come back.
        const bool rejected = AllOf(
            current, [](const PictureTags& tags) { return tags.rating == PictureTags::kRejected; });
        return Change{Tr("Reject"), [rejected](PictureTags tags) {
                          tags.rating = rejected ? 0 : PictureTags::kRejected;
                          return tags;
                      }};
    }
    if (code >= Qt::Key_6 && code <= Qt::Key_9) {
        static constexpr ColourLabel kLabels[] = {ColourLabel::Red, ColourLabel::Yellow,
                                                  ColourLabel::Green, ColourLabel::Blue};
        // The array follows the key order: 7 gives index 1, yellow. Purple has no key.
        const ColourLabel label = kLabels[code - Qt::Key_6];
        const bool labelled =
            AllOf(current, [label](const PictureTags& tags) { return tags.label == label; });
        return Change{Tr("Label"), [label, labelled](PictureTags tags) {
                          tags.label = labelled ? ColourLabel::None : label;
                          return tags;
                      }};
    }
    return std::nullopt;
}

bool TagKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    CVelDoc* document = m_target.document();
    // False hands the key on to the widget, as it does below for a key that ChangeFor does not
    // know.
    if (!document)
        return false;
    const std::vector<int> selection = m_target.selection();
    std::vector<PictureTags> current;
    for (const int slot : selection) {
        // Slots without a picture are left out here, so they have no say in whether a reject or
        // label is taken back.
        if (const CPicture* picture = document->GetPictureInSlot(slot))
            current.push_back(picture->GetTags());
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    const auto change = ChangeFor(key, current);
    if (!change)
        return false;
    // A key held down is one press: the history gets one step.
    if (key.isAutoRepeat())
        return true;
    // Taken, also where nothing changes, so a digit never jumps to a name in the list.
    document->TagPictures(selection, change->apply, change->name);
    if (m_target.tagged)
        m_target.tagged();
    return true;
}
