#pragma once

#include "pictures/files/SharedLibrary.h"

// libheif, opened on first use: HeifReader asks whether it could be before its first call.
SharedLibrary& HeifLibrary();
