// The libjxl functions Vel calls, forwarded to the library opened on the first of them.
#include "pictures/jxl/JxlFunctions.h"

#include <jxl/decode.h>

// The library object is a function-local static, so it is built by the first caller and not at
// program start, exactly once even when several threads arrive together. Every later call returns
// the same object, which is how the availability check in JxlReader and the forwarded calls below
// come to speak of one and the same library.
SharedLibrary& JxlLibrary() {
    static SharedLibrary library(VEL_JXL_SONAME);
    return library;
}

// Each entry gives the library's accessor, the return type, the function's name, its typed
// parameters and the bare names to pass on. Both lists stand in their own parentheses so that
// their commas do not split them into more macro arguments: the three parameters of
// JxlDecoderSetInput still fill one. The types repeat the declarations in jxl/decode.h and have to
// stay in step with them. JxlReader asks IsAvailable before it calls JxlDecoderCreate, and reaches
// the other functions only with a decoder that this one returned.
VEL_FORWARD(JxlLibrary, JxlDecoder*, JxlDecoderCreate, (const JxlMemoryManager* memory), (memory))
VEL_FORWARD(JxlLibrary, void, JxlDecoderDestroy, (JxlDecoder * decoder), (decoder))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderSubscribeEvents,
            (JxlDecoder * decoder, int events), (decoder, events))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderSetKeepOrientation,
            (JxlDecoder * decoder, JXL_BOOL keep), (decoder, keep))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderSetDecompressBoxes,
            (JxlDecoder * decoder, JXL_BOOL decompress), (decoder, decompress))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderSetInput,
            (JxlDecoder * decoder, const uint8_t* data, size_t size), (decoder, data, size))
VEL_FORWARD(JxlLibrary, void, JxlDecoderCloseInput, (JxlDecoder * decoder), (decoder))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderProcessInput, (JxlDecoder * decoder), (decoder))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderGetBasicInfo,
            (const JxlDecoder* decoder, JxlBasicInfo* info), (decoder, info))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderImageOutBufferSize,
            (const JxlDecoder* decoder, const JxlPixelFormat* format, size_t* size),
            (decoder, format, size))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderSetImageOutBuffer,
            (JxlDecoder * decoder, const JxlPixelFormat* format, void* buffer, size_t size),
            (decoder, format, buffer, size))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderFlushImage, (JxlDecoder * decoder), (decoder))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderGetBoxType,
            (JxlDecoder * decoder, JxlBoxType type, JXL_BOOL decompressed),
            (decoder, type, decompressed))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderSetBoxBuffer,
            (JxlDecoder * decoder, uint8_t* data, size_t size), (decoder, data, size))
VEL_FORWARD(JxlLibrary, size_t, JxlDecoderReleaseBoxBuffer, (JxlDecoder * decoder), (decoder))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderGetColorAsEncodedProfile,
            (const JxlDecoder* decoder, const JxlPixelFormat* format, JxlColorProfileTarget target,
             JxlColorEncoding* encoding),
            (decoder, format, target, encoding))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderGetICCProfileSize,
            (const JxlDecoder* decoder, const JxlPixelFormat* format, JxlColorProfileTarget target,
             size_t* size),
            (decoder, format, target, size))
VEL_FORWARD(JxlLibrary, JxlDecoderStatus, JxlDecoderGetColorAsICCProfile,
            (const JxlDecoder* decoder, const JxlPixelFormat* format, JxlColorProfileTarget target,
             uint8_t* profile, size_t size),
            (decoder, format, target, profile, size))
