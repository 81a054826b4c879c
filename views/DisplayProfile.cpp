/*
 * Asks the X server, over the connection Qt already holds, for a byte property of the first
 * screen's root window and passes the bytes on as the colour profile to convert to. Any step that
 * yields nothing ends the read with an empty vector, so having no profile is an ordinary result
 * and not an error.
 */
#include "views/DisplayProfile.h"

#include "pictures/colour/ColourConversion.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb's replies are malloc'd for the caller to free.
struct XcbFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using XcbReply = std::unique_ptr<Reply, XcbFree>;

constexpr char kAtomName[] = "_ICC_PROFILE";
// No display profile comes near this; a larger property is not taken as one.
constexpr std::uint32_t kMaxProfileWords = (std::uint32_t{64} << 20) / 4;

} // namespace

std::vector<std::uint8_t> DisplayProfile::ReadFromX11() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    // The 1 asks for an atom that already exists: if no client has named it, the reply is
    // XCB_ATOM_NONE and nothing is created on the server.
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kAtomName - 1, kAtomName), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem == 0 || !screens.data)
        return {};
    const XcbReply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, screens.data->root, atom->atom,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxProfileWords),
                               nullptr));
    // With 8-bit items the value's length below counts bytes. A property that isn't set comes back
    // with format 0 and stops here too.
    if (!property || property->format != 8)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    const int length = xcb_get_property_value_length(property.get());
    if (!bytes || length <= 0)
        return {};
    // Copies the bytes, as they lie inside the reply, which is freed on return.
    return {bytes, bytes + length};
}

void DisplayProfile::Apply() {
    ColourConversion::SetDisplayProfile(ColourProfile::FromIcc(ReadFromX11()));
}
