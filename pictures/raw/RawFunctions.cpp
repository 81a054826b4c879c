// The LibRaw functions Vel calls, forwarded to the library opened on the first of them.
#include "pictures/raw/RawFunctions.h"

#include <libraw/libraw.h>

// The static is built during the first call, once even if several threads arrive together, and
// every later call gets the same object.
SharedLibrary& RawLibrary() {
    static SharedLibrary library(VEL_RAW_SONAME);
    return library;
}

VEL_FORWARD(RawLibrary, libraw_data_t*, libraw_init, (unsigned int flags), (flags))
VEL_FORWARD(RawLibrary, int, libraw_open_file, (libraw_data_t * data, const char* file),
            (data, file))
VEL_FORWARD(RawLibrary, int, libraw_open_buffer, (libraw_data_t * data, void* buffer, size_t size),
            (data, buffer, size))
VEL_FORWARD(RawLibrary, int, libraw_unpack, (libraw_data_t * data), (data))
VEL_FORWARD(RawLibrary, int, libraw_unpack_thumb, (libraw_data_t * data), (data))
VEL_FORWARD(RawLibrary, int, libraw_dcraw_process, (libraw_data_t * data), (data))
VEL_FORWARD(RawLibrary, libraw_processed_image_t*, libraw_dcraw_make_mem_image,
            (libraw_data_t * data, int* code), (data, code))
VEL_FORWARD(RawLibrary, void, libraw_dcraw_clear_mem, (libraw_processed_image_t * image), (image))
VEL_FORWARD(RawLibrary, void, libraw_close, (libraw_data_t * data), (data))
