/*
 * Pairs each kind of GLib object with its release call as a unique_ptr deleter, so an early return
 * frees what was held. A unique_ptr does not call its deleter for null, so a result that may be
 * null can be wrapped first and tested afterwards.
 */
#pragma once

#include <gio/gio.h>

#include <memory>

// Owners of the GLib and GIO objects Vel uses, each released the way GLib wants it.
struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GKeyFileRelease {
    void operator()(GKeyFile* keyFile) const { g_key_file_unref(keyFile); }
};
struct GDirRelease {
    void operator()(GDir* dir) const { g_dir_close(dir); }
};
struct GDateTimeRelease {
    void operator()(GDateTime* time) const { g_date_time_unref(time); }
};
// Frees the one block only, which suits a string; a string array also needs its elements freed.
struct GFreeRelease {
    void operator()(gpointer memory) const { g_free(memory); }
};

using GFilePtr = std::unique_ptr<GFile, GObjectRelease>;
using GErrorPtr = std::unique_ptr<GError, GErrorRelease>;
using GKeyFilePtr = std::unique_ptr<GKeyFile, GKeyFileRelease>;
using GDirPtr = std::unique_ptr<GDir, GDirRelease>;
using GDateTimePtr = std::unique_ptr<GDateTime, GDateTimeRelease>;
using GCharPtr = std::unique_ptr<gchar, GFreeRelease>;
