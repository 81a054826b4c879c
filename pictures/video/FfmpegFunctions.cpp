// The FFmpeg functions Vel calls, forwarded to the library opened on the first of them.
#include "pictures/video/FfmpegFunctions.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

// The static is made on the first call and the same object is handed out on later ones, so all
// forwards to libavformat share it. C++ guards that first construction against threads arriving
// together. Being local, it is also ready for a call made while another file's statics are still
// being set up.
SharedLibrary& AvFormatLibrary() {
    // A soname carries the library's major version, which has to be that of the headers included
    // above: code compiled against them reads struct fields at fixed offsets, and another major
    // version may lay the structs out differently.
    static SharedLibrary library(VEL_AVFORMAT_SONAME);
    return library;
}

// Serves the decoder calls and also the packet ones: av_packet_alloc, av_packet_free and
// av_packet_unref are looked up here, although av_read_frame, which fills the packets, belongs to
// libavformat.
SharedLibrary& AvCodecLibrary() {
    static SharedLibrary library(VEL_AVCODEC_SONAME);
    return library;
}

// Serves just the sws_ forwards. Decoding does not go through it, yet FfmpegIsAvailable counts it
// as required.
SharedLibrary& SwScaleLibrary() {
    static SharedLibrary library(VEL_SWSCALE_SONAME);
    return library;
}

// Frames, dictionaries, the display matrix and the log level come from here. The other three
// libraries are linked to libavutil themselves, so its major version must be the one they were
// built with: a frame allocated through it is filled by libavcodec.
SharedLibrary& AvUtilLibrary() {
    static SharedLibrary library(VEL_AVUTIL_SONAME);
    return library;
}

// One missing library makes the whole answer false, since the forwards below are spread over all
// four and reading a video frame takes calls into each.
bool FfmpegIsAvailable() {
    // The test stops at the first library that is not available, and the rest are then not asked.
    // It begins with libavutil, on which the others depend, and takes libavcodec before
    // libavformat, which needs it.
    return AvUtilLibrary().IsAvailable() && AvCodecLibrary().IsAvailable() &&
           AvFormatLibrary().IsAvailable() && SwScaleLibrary().IsAvailable();
}

// An entry gives the accessor of the exporting library, the return type, FFmpeg's own function
// name, the typed parameters and the same parameters by name. Both lists stand in parentheses so
// that their commas do not split the macro's arguments, and the names must keep the order of the
// typed list. The prefix does not tell the library: av_read_frame is in libavformat,
// av_packet_alloc in libavcodec, av_frame_alloc in libavutil. A newly used function needs its
// entry here under the right accessor.
VEL_FORWARD(AvFormatLibrary, const AVInputFormat*, av_find_input_format, (const char* short_name),
            (short_name))
VEL_FORWARD(AvFormatLibrary, AVRational, av_guess_sample_aspect_ratio,
            (AVFormatContext * format, AVStream* stream, AVFrame* frame), (format, stream, frame))
VEL_FORWARD(AvFormatLibrary, int, av_read_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
VEL_FORWARD(AvFormatLibrary, int, av_seek_frame,
            (AVFormatContext * s, int stream_index, int64_t timestamp, int flags),
            (s, stream_index, timestamp, flags))
VEL_FORWARD(AvFormatLibrary, uint8_t*, av_stream_get_side_data,
            (const AVStream* stream, enum AVPacketSideDataType type, size_t* size),
            (stream, type, size))
VEL_FORWARD(AvFormatLibrary, AVFormatContext*, avformat_alloc_context, (void), ())
VEL_FORWARD(AvFormatLibrary, void, avformat_close_input, (AVFormatContext * *s), (s))
VEL_FORWARD(AvFormatLibrary, int, avformat_find_stream_info,
            (AVFormatContext * ic, AVDictionary** options), (ic, options))
VEL_FORWARD(AvFormatLibrary, int, avformat_index_get_entries_count, (const AVStream* st), (st))
VEL_FORWARD(AvFormatLibrary, const AVIndexEntry*, avformat_index_get_entry,
            (AVStream * st, int idx), (st, idx))
VEL_FORWARD(AvFormatLibrary, int, avformat_open_input,
            (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt,
             AVDictionary** options),
            (ps, url, fmt, options))
VEL_FORWARD(AvFormatLibrary, int64_t, avio_size, (AVIOContext * s), (s))
VEL_FORWARD(AvCodecLibrary, AVPacket*, av_packet_alloc, (void), ())
VEL_FORWARD(AvCodecLibrary, void, av_packet_free, (AVPacket * *pkt), (pkt))
VEL_FORWARD(AvCodecLibrary, void, av_packet_unref, (AVPacket * pkt), (pkt))
VEL_FORWARD(AvCodecLibrary, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec),
            (codec))
VEL_FORWARD(AvCodecLibrary, const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
VEL_FORWARD(AvCodecLibrary, void, avcodec_flush_buffers, (AVCodecContext * avctx), (avctx))
VEL_FORWARD(AvCodecLibrary, void, avcodec_free_context, (AVCodecContext * *avctx), (avctx))
VEL_FORWARD(AvCodecLibrary, const char*, avcodec_get_name, (enum AVCodecID id), (id))
VEL_FORWARD(AvCodecLibrary, int, avcodec_open2,
            (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options),
            (avctx, codec, options))
VEL_FORWARD(AvCodecLibrary, int, avcodec_parameters_to_context,
            (AVCodecContext * codec, const AVCodecParameters* par), (codec, par))
VEL_FORWARD(AvCodecLibrary, int, avcodec_receive_frame, (AVCodecContext * avctx, AVFrame* frame),
            (avctx, frame))
VEL_FORWARD(AvCodecLibrary, int, avcodec_send_packet,
            (AVCodecContext * avctx, const AVPacket* avpkt), (avctx, avpkt))
VEL_FORWARD(SwScaleLibrary, void, sws_freeContext, (struct SwsContext * swsContext), (swsContext))
VEL_FORWARD(SwScaleLibrary, struct SwsContext*, sws_getCachedContext,
            (struct SwsContext * context, int srcW, int srcH, enum AVPixelFormat srcFormat,
             int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter,
             SwsFilter* dstFilter, const double* param),
            (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter,
             param))
VEL_FORWARD(SwScaleLibrary, int, sws_scale,
            (struct SwsContext * c, const uint8_t* const srcSlice[], const int srcStride[],
             int srcSliceY, int srcSliceH, uint8_t* const dst[], const int dstStride[]),
            (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
VEL_FORWARD(AvUtilLibrary, void, av_dict_free, (AVDictionary * *m), (m))
VEL_FORWARD(AvUtilLibrary, AVDictionaryEntry*, av_dict_get,
            (const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags),
            (m, key, prev, flags))
VEL_FORWARD(AvUtilLibrary, int, av_dict_set,
            (AVDictionary * *pm, const char* key, const char* value, int flags),
            (pm, key, value, flags))
VEL_FORWARD(AvUtilLibrary, double, av_display_rotation_get, (const int32_t matrix[9]), (matrix))
VEL_FORWARD(AvUtilLibrary, AVFrame*, av_frame_alloc, (void), ())
VEL_FORWARD(AvUtilLibrary, void, av_frame_free, (AVFrame * *frame), (frame))
VEL_FORWARD(AvUtilLibrary, int, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align))
VEL_FORWARD(AvUtilLibrary, void, av_frame_unref, (AVFrame * frame), (frame))
VEL_FORWARD(AvUtilLibrary, void, av_log_set_level, (int level), (level))
