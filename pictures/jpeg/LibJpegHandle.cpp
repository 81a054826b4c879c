/*
 * Connects libjpeg's callbacks to one State that holds the compressor, the decompressor and their
 * shared error manager. Errors are formatted into the State and leave libjpeg by longjmp; warnings
 * are noted and, if asked for, treated as errors. Compressed data goes into a vector that grows as
 * libjpeg fills it.
 */
#include "pictures/jpeg/LibJpegHandle.h"

#include "framework/Translation.h"

#include <cstring>
#include <jerror.h>

namespace {

constexpr std::size_t kFirstOutputSize = 64 * 1024;

// The cast holds only while the error manager lies at the very start of State, since err points at
// that member.
LibJpegHandle::State& StateOf(j_common_ptr info) {
    return *reinterpret_cast<LibJpegHandle::State*>(info->err);
}

LibJpegHandle::State& StateOf(j_compress_ptr info) {
    return StateOf(reinterpret_cast<j_common_ptr>(info));
}

// The text is copied before the jump, as it may lie in a stack frame the jump abandons. A setjmp
// on state.jump must still be active, and no object with a destructor may live in the frames
// jumped over.
[[noreturn]] void Leave(LibJpegHandle::State& state, const char* text) {
    std::snprintf(state.message, sizeof state.message, "%s", text);
    std::longjmp(state.jump, 1);
}

[[noreturn]] void LeaveOnError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    Leave(StateOf(info), text);
}

void CheckScans(j_common_ptr info) {
    if (!info->is_decompressor)
        return;
    const auto* decompressor = reinterpret_cast<j_decompress_ptr>(info);
    LibJpegHandle::State& state = StateOf(info);
    // A limit of 100 lets the scan numbered 100 through and stops at 101; files that are not
    // progressive are not limited.
    if (decompressor->progressive_mode && decompressor->input_scan_number > state.scanLimit)
        Leave(state, Tr("The JPEG file holds too many progressive scans."));
}

void NoteMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace output
    LibJpegHandle::State& state = StateOf(info);
    // The data ran out before the picture did: at the end of the file, or at a marker (an end
    // marker appended to a cut file, another file after it), whatever follows.
    if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)
        state.cutShort = true;
    if (state.stopOnWarnings)
        LeaveOnError(info);
}

// Grows the output vector; an allocation failure becomes libjpeg's out-of-memory error, outside
// the handler, so no exception ever crosses libjpeg's frames.
void GrowOutput(j_compress_ptr info, std::size_t size) {
    std::vector<std::uint8_t>& output = *StateOf(info).output;
    bool failed = false;
    try {
        output.resize(size);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
}

void StartOutput(j_compress_ptr info) {
    GrowOutput(info, kFirstOutputSize);
    std::vector<std::uint8_t>& output = *StateOf(info).output;
    info->dest->next_output_byte = output.data();
    info->dest->free_in_buffer = output.size();
}

// Called when the buffer is full, so its whole size counts as used: 64 KB grows to 128 KB, with
// the second half free. The pointer is set again because resizing can move the data.
boolean MoreOutput(j_compress_ptr info) {
    const std::size_t used = StateOf(info).output->size();
    GrowOutput(info, used * 2);
    std::vector<std::uint8_t>& output = *StateOf(info).output;
    info->dest->next_output_byte = output.data() + used;
    info->dest->free_in_buffer = output.size() - used;
    return TRUE;
}

void EndOutput(j_compress_ptr info) {
    std::vector<std::uint8_t>& output = *StateOf(info).output;
    // Cuts off the unused tail; until then the vector is longer than the JPEG data in it.
    output.resize(output.size() - info->dest->free_in_buffer);
}

} // namespace

LibJpegHandle::LibJpegHandle() : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    // jpeg_std_error fills in the whole manager, so the own handlers are set after it, and before
    // the create calls, which can already report errors.
    state.decompressor.err = jpeg_std_error(&state.errors);
    state.compressor.err = &state.errors;
    state.errors.error_exit = LeaveOnError;
    state.errors.emit_message = NoteMessage;
    m_valid = true;
    Run([&] {
        jpeg_create_decompress(&state.decompressor);
        jpeg_create_compress(&state.compressor);
    });
}

void LibJpegHandle::CompressInto(std::vector<std::uint8_t>& out) {
    State& state = *m_state;
    // Just the address is kept, so the vector must outlive the compression.
    state.output = &out;
    state.destination.init_destination = StartOutput;
    state.destination.empty_output_buffer = MoreOutput;
    state.destination.term_destination = EndOutput;
    state.compressor.dest = &state.destination;
}

void LibJpegHandle::LimitScans(int scans) {
    m_state->scanLimit = scans;
    m_state->progress.progress_monitor = CheckScans;
    m_state->decompressor.progress = &m_state->progress;
}

void LibJpegHandle::Fail(const char* text) {
    Leave(*m_state, text);
}

LibJpegHandle::State::~State() {
    jpeg_destroy_decompress(&decompressor);
    jpeg_destroy_compress(&compressor);
}
