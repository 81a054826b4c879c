#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>

// Owns a libjpeg decompressor and compressor that share one error handler, for the files whose
// sampling TurboJPEG's own interface cannot name. An error of libjpeg ends the step being run
// instead of the process; warnings are noted, or taken as errors when asked. One handle serves
// one thread at a time.
class LibJpegHandle {
public:
    LibJpegHandle();

    bool IsValid() const { return m_valid; }
    jpeg_decompress_struct& Decompressor() { return m_state->decompressor; }
    jpeg_compress_struct& Compressor() { return m_state->compressor; }

    // A damaged file only raises warnings in libjpeg, which would make it a picture with grey
    // blocks; a lossless turn must refuse it instead.
    void StopOnWarnings(bool stop) { m_state->stopOnWarnings = stop; }
    // Ends a decode whose progressive data hold more scans than that: a few hundred bytes can
    // hold thousands of scans, each a pass over the whole picture.
    void LimitScans(int scans);
    // Makes the compressor write into the vector, which must outlive the compression.
    void CompressInto(std::vector<std::uint8_t>& out);

    // Runs the step, a function making libjpeg calls; false when libjpeg reported an error, after
    // which the handle serves no further step. libjpeg leaves the step by longjmp, so the step
    // may hold no object with a destructor across a libjpeg call.
    template <class Step> bool Run(Step&& step) {
        if (!m_valid)
            return false;
        if (setjmp(m_state->jump) != 0) {
            m_valid = false;
            return false;
        }
        step();
        return true;
    }
    // Ends the step being run as an error of libjpeg would, with the text as the message.
    [[noreturn]] void Fail(const char* text);

    // libjpeg's message for the error that ended the last step.
    std::string LastError() const { return m_state->message; }
    // The file ended before the picture did; what is missing decoded as grey.
    bool SawCutShortData() const { return m_state->cutShort; }

    struct State {
        jpeg_error_mgr errors; // first: libjpeg's callbacks find the state from it
        jpeg_destination_mgr destination;
        jpeg_progress_mgr progress;
        int scanLimit;
        std::vector<std::uint8_t>* output;
        jpeg_decompress_struct decompressor;
        jpeg_compress_struct compressor;
        std::jmp_buf jump;
        bool stopOnWarnings;
        bool cutShort;
        char message[JMSG_LENGTH_MAX];
        ~State();
    };

private:
    std::unique_ptr<State> m_state;
    bool m_valid = false;
};
