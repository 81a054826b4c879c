#pragma once

#include "pictures/files/SharedLibrary.h"

// LibRaw, opened on first use: RawFile asks whether it could be before its first call. Loading it
// (with its OpenMP runtime) took a fifth of every program's start-up, which a run that meets no
// camera RAW no longer pays.
SharedLibrary& RawLibrary();
