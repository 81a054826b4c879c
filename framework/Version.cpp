/*
 * Hands out the VEL_VERSION macro, fixed when this is compiled.
 */
#include "framework/Version.h"

const char* VelVersion() {
    return VEL_VERSION;
}
