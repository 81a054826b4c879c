/*
 * Creates the TurboJPEG instance for the kind of work asked; if that fails the handle stays null,
 * and LastError can still give the reason.
 */
#include "pictures/jpeg/TurboJpegHandle.h"

TurboJpegHandle::TurboJpegHandle(Kind kind) {
    switch (kind) {
    case Kind::Compress:
        m_handle.reset(tjInitCompress());
        break;
    case Kind::Decompress:
        m_handle.reset(tjInitDecompress());
        break;
    case Kind::Transform:
        m_handle.reset(tjInitTransform());
        break;
    }
}

const char* TurboJpegHandle::LastError() const {
    return tjGetErrorStr2(m_handle.get());
}
