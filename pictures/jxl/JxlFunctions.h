#pragma once

#include "pictures/files/SharedLibrary.h"

// libjxl, opened on first use: JxlReader asks whether it could be before its first call.
SharedLibrary& JxlLibrary();
