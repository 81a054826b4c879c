// The GIO and GLib functions Vel calls, forwarded to the library opened on the first of them
// (GLib's are found through GIO, which loads it).
#include "pictures/files/GioFunctions.h"

#include <gio/gio.h>

// The forwarders below all name this function, so they share one library object and one attempt to
// open it. Calling it opens nothing by itself: the constructor only keeps the name, and the
// loading happens in IsAvailable. That lets a caller ask whether GIO is there before it uses a
// GLib function.
SharedLibrary& GioLibrary() {
    // Built on the first call, and built once even if several threads arrive together, so a
    // forwarder cannot meet it before it is constructed.
    static SharedLibrary library(VEL_GIO_SONAME);
    return library;
}

// The first call of g_free looks up "g_free" and keeps the address in a static of the forwarder;
// later calls go straight to that address. If the lookup fails, SharedLibrary::Function ends the
// program, so the IsAvailable test has to come before the first of these calls, the deleters in
// GLibHandles.h included. Parameters and arguments stand in parentheses so that their commas do
// not split them into more macro arguments: the three parameters of g_error_matches reach the
// macro as one. The signature must agree with the GLib header, whose declaration gives the pointer
// its type.
VEL_FORWARD(GioLibrary, void, g_free, (gpointer memory), (memory))
VEL_FORWARD(GioLibrary, void, g_error_free, (GError * error), (error))
VEL_FORWARD(GioLibrary, gboolean, g_error_matches, (const GError* error, GQuark domain, gint code),
            (error, domain, code))
VEL_FORWARD(GioLibrary, GQuark, g_io_error_quark, (void), ())
VEL_FORWARD(GioLibrary, void, g_object_unref, (gpointer object), (object))
VEL_FORWARD(GioLibrary, GFile*, g_file_new_for_path, (const char* path), (path))
VEL_FORWARD(GioLibrary, gboolean, g_file_trash,
            (GFile * file, GCancellable* cancellable, GError** error), (file, cancellable, error))
VEL_FORWARD(GioLibrary, const gchar*, g_get_user_data_dir, (void), ())
VEL_FORWARD(GioLibrary, GKeyFile*, g_key_file_new, (void), ())
VEL_FORWARD(GioLibrary, void, g_key_file_unref, (GKeyFile * keys), (keys))
VEL_FORWARD(GioLibrary, gboolean, g_key_file_load_from_file,
            (GKeyFile * keys, const gchar* file, GKeyFileFlags flags, GError** error),
            (keys, file, flags, error))
VEL_FORWARD(GioLibrary, gchar*, g_key_file_get_string,
            (GKeyFile * keys, const gchar* group, const gchar* key, GError** error),
            (keys, group, key, error))
VEL_FORWARD(GioLibrary, gchar*, g_key_file_get_value,
            (GKeyFile * keys, const gchar* group, const gchar* key, GError** error),
            (keys, group, key, error))
VEL_FORWARD(GioLibrary, void, g_key_file_set_string,
            (GKeyFile * keys, const gchar* group, const gchar* key, const gchar* value),
            (keys, group, key, value))
VEL_FORWARD(GioLibrary, gchar*, g_key_file_to_data,
            (GKeyFile * keys, gsize* length, GError** error), (keys, length, error))
VEL_FORWARD(GioLibrary, char*, g_uri_unescape_string, (const char* escaped, const char* illegal),
            (escaped, illegal))
VEL_FORWARD(GioLibrary, gchar*, g_utf8_make_valid, (const gchar* text, gssize length),
            (text, length))
VEL_FORWARD(GioLibrary, char*, g_uri_escape_string,
            (const char* unescaped, const char* allowed, gboolean utf8), (unescaped, allowed, utf8))
VEL_FORWARD(GioLibrary, GDateTime*, g_date_time_new_now_local, (void), ())
VEL_FORWARD(GioLibrary, gchar*, g_date_time_format, (GDateTime * time, const gchar* format),
            (time, format))
VEL_FORWARD(GioLibrary, void, g_date_time_unref, (GDateTime * time), (time))
VEL_FORWARD(GioLibrary, gboolean, g_key_file_has_key,
            (GKeyFile * keys, const gchar* group, const gchar* key, GError** error),
            (keys, group, key, error))
VEL_FORWARD(GioLibrary, void, g_key_file_set_value,
            (GKeyFile * keys, const gchar* group, const gchar* key, const gchar* value),
            (keys, group, key, value))
VEL_FORWARD(GioLibrary, void, g_key_file_set_integer,
            (GKeyFile * keys, const gchar* group, const gchar* key, gint value),
            (keys, group, key, value))
VEL_FORWARD(GioLibrary, gchar**, g_key_file_get_string_list,
            (GKeyFile * keys, const gchar* group, const gchar* key, gsize* length, GError** error),
            (keys, group, key, length, error))
VEL_FORWARD(GioLibrary, void, g_key_file_set_string_list,
            (GKeyFile * keys, const gchar* group, const gchar* key, const gchar* const list[],
             gsize length),
            (keys, group, key, list, length))
VEL_FORWARD(GioLibrary, void, g_strfreev, (gchar * *strings), (strings))
