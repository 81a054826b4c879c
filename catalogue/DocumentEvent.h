#pragma once

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class CPicture;

// What a catalogue tells its views (CDocument::UpdateAllViews), one enumerator per kind.
enum class CatalogueHint {
    HINT_PICTURE_DELETED,
    HINT_PICTURE_NAME_CHANGED,
    HINT_PICTURE_ADDED,
    HINT_PICTURE_DESCRIBED,
    HINT_PICTURE_TURNED,
    HINT_THUMBNAIL_MADE,
    HINT_PICTURES_TAGGED,
};

// An event about one picture and the slot it is in.
template <CatalogueHint kind> struct PictureEvent {
    static constexpr CatalogueHint kHint = kind;
    CPicture& picture;
    int slot;
};
// The picture leaving the catalogue, still whole (its files too) while the event is delivered.
using PictureDeleted = PictureEvent<CatalogueHint::HINT_PICTURE_DELETED>;
// A picture joined the catalogue (a restore, a file that appeared in the folder).
using PictureAdded = PictureEvent<CatalogueHint::HINT_PICTURE_ADDED>;
// The picture's description is new.
using PictureDescribed = PictureEvent<CatalogueHint::HINT_PICTURE_DESCRIBED>;
// The picture's file was turned or mirrored, and its thumbnails with it.
using PictureTurned = PictureEvent<CatalogueHint::HINT_PICTURE_TURNED>;
// The picture's thumbnails were made behind the list and its list bitmap is new.
using ThumbnailMade = PictureEvent<CatalogueHint::HINT_THUMBNAIL_MADE>;
// A rename was tried: the base names before and after, equal when the picture kept its name.
struct PictureNameChanged {
    static constexpr CatalogueHint kHint = CatalogueHint::HINT_PICTURE_NAME_CHANGED;
    CPicture& picture;
    int slot;
    std::string oldName;
    std::string newName;
};
// The tags of the slots' pictures changed: one event for a whole selection.
struct PicturesTagged {
    static constexpr CatalogueHint kHint = CatalogueHint::HINT_PICTURES_TAGGED;
    std::vector<int> taggedSlots; // not "slots", which Qt takes for itself
};

// One event of a catalogue, with the payload of its kind. A view handles the kinds it cares for
// by their types (Visit with one overload each and a catch-all, or Get) and so ignores the others.
struct DocumentEvent {
    std::variant<PictureDeleted, PictureNameChanged, PictureAdded, PictureDescribed, PictureTurned,
                 ThumbnailMade, PicturesTagged>
        payload;

    CatalogueHint GetHint() const {
        return std::visit([](const auto& kind) { return kind.kHint; }, payload);
    }
    // nullptr when the event is of another kind.
    template <typename Kind> const Kind* Get() const { return std::get_if<Kind>(&payload); }
    template <typename Handler> void Visit(Handler&& handler) const {
        std::visit(std::forward<Handler>(handler), payload);
    }
};

// Handlers for DocumentEvent::Visit: one lambda per kind handled, and `[](const auto&) {}` for
// the rest.
template <typename... Handlers> struct EventHandlers : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers that deduce no aggregate's template arguments (clang before 17).
template <typename... Handlers> EventHandlers(Handlers...) -> EventHandlers<Handlers...>;
