#pragma once

#include <memory>
#include <turbojpeg.h>

// Owns one TurboJPEG instance. Each handle serves one thread at a time.
class TurboJpegHandle {
public:
    enum class Kind { Compress, Decompress, Transform };

    explicit TurboJpegHandle(Kind kind);
    bool IsValid() const { return m_handle != nullptr; }
    tjhandle Get() const { return m_handle.get(); }
    const char* LastError() const;

private:
    struct Destroy {
        void operator()(void* handle) const { tjDestroy(handle); }
    };
    std::unique_ptr<void, Destroy> m_handle;
};

// Owns a buffer that TurboJPEG allocated.
struct TurboJpegFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TurboJpegBuffer = std::unique_ptr<unsigned char, TurboJpegFree>;
