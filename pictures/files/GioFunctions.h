#pragma once

#include "pictures/files/SharedLibrary.h"

// GIO with the GLib it stands on, opened on first use: only the Trash needs it, which most runs
// of velcat never touch. Trash asks whether it could be opened before its first call.
SharedLibrary& GioLibrary();
