#pragma once

#include "pictures/files/SharedLibrary.h"

// FFmpeg's libraries, opened on first use, as libheif and libjxl are: linked, they would load
// with every start of vel and velcat, and their own dependencies (libjxl, GIO among them) with
// them. VideoReader asks whether they could be before its first call.
SharedLibrary& AvFormatLibrary();
SharedLibrary& AvCodecLibrary();
SharedLibrary& SwScaleLibrary();
SharedLibrary& AvUtilLibrary();
// All four.
bool FfmpegIsAvailable();
