/*
 * Reads facts, tags and single frames from a video through FFmpeg. OpenContainer picks a demuxer
 * from the file's head and opens the file; ReadContainerTag stops there, while Open goes on to
 * probe the streams, choose one and fill m_facts. FrameAt sets up the decoder on first use, seeks,
 * feeds it packets and passes the first frame that is late enough to Scaled. Container, decoder,
 * frame, packet and scaler belong to the reader and carry state from call to call without a lock,
 * so one reader serves one caller at a time.
 */
#include "pictures/video/VideoReader.h"

#include "pictures/video/FfmpegFunctions.h"

#include "pictures/ImageFormats.h"
#include "pictures/video/VideoContainers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// A video's packets read in search of one frame before it is given up: a stream that decodes
// nothing from this many is broken, whatever the deadline says.
constexpr int kMaxPacketsPerFrame = 4000;

// Without flags av_dict_get matches the whole key, ignoring case. An empty value counts as absent,
// so that callers go on to their next choice.
const char* Tag(const AVDictionary* tags, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    return entry && entry->value && *entry->value ? entry->value : nullptr;
}

// The container's own tag wins; the stream's is looked at only when the container has none or an
// empty one.
const char* TagOf(const AVFormatContext& format, const AVStream& stream, const char* key) {
    const char* value = Tag(format.metadata, key);
    return value ? value : Tag(stream.metadata, key);
}

// "2024-05-01T12:20:30+0200" (Apple's, the camera's own clock) or "2024-05-01T10:20:30.000000Z"
// (the container's, in UTC) as "2024-05-01 12:20:30".
std::string DateOf(const char* text) {
    // The length is tested first, so that indexes 4 and 10 exist.
    if (!text || std::strlen(text) < 19 || text[4] != '-' || text[10] != 'T')
        return {};
    // 19 characters end with the seconds: "2024-05-01T12:20:30+0200" keeps 12:20:30, and the
    // fraction and zone are dropped without converting the time.
    std::string date(text, 19);
    date[10] = ' ';
    return date;
}

// An ISO 6709 point, "+48.8577+002.2950+035.000/": latitude and longitude in signed degrees.
std::optional<CameraRecord::Position> PositionOf(const char* text) {
    if (!text || (*text != '+' && *text != '-'))
        return std::nullopt;
    char* end = nullptr;
    // strtod stops at the sign that begins the next number: "+48.8577+002.2950+035.000/" gives
    // 48.8577 and leaves end at "+002.2950". That sign is the only separator, so a latitude
    // without one after it is refused.
    const double latitude = std::strtod(text, &end);
    if (end == text || (*end != '+' && *end != '-'))
        return std::nullopt;
    const char* longitudeText = end;
    const double longitude = std::strtod(longitudeText, &end);
    // The altitude that may follow is not read. Degrees out of range reject the whole point.
    if (end == longitudeText || std::abs(latitude) > 90 || std::abs(longitude) > 180)
        return std::nullopt;
    return CameraRecord::Position{latitude, longitude};
}

// Make and model fall back separately, so one may come from Apple's key and the other from
// Android's.
CameraRecord CameraRecordOf(const AVFormatContext& format, const AVStream& stream) {
    CameraRecord record;
    const char* appleDate = TagOf(format, stream, "com.apple.quicktime.creationdate");
    record.dateTaken = DateOf(appleDate ? appleDate : TagOf(format, stream, "creation_time"));
    const char* make = TagOf(format, stream, "com.apple.quicktime.make");
    const char* model = TagOf(format, stream, "com.apple.quicktime.model");
    if (!make)
        make = TagOf(format, stream, "com.android.manufacturer");
    if (!model)
        model = TagOf(format, stream, "com.android.model");
    // The space goes in only between two names; make or model alone stands bare, and neither gives
    // an empty string.
    record.camera = std::string(make ? make : "") + (make && model ? " " : "") +
                    std::string(model ? model : "");
    const char* place = TagOf(format, stream, "com.apple.quicktime.location.ISO6709");
    record.position = PositionOf(place ? place : TagOf(format, stream, "location"));
    return record;
}

// The display matrix holds the turn counter-clockwise; a turn by other than quarter turns is
// shown unturned.
int RotationOf(const AVStream& stream) {
    const std::uint8_t* matrix =
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double counterClockwise =
        av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    // FFmpeg answers NaN for a matrix that has no usable scale, and lround has no defined result
    // for it.
    if (std::isnan(counterClockwise))
        return 0;
    // The sign flips to clockwise: 90 counter-clockwise gives quarter -1, which the double modulo
    // below turns into 3, so 270.
    const long quarter = std::lround(-counterClockwise / 90.0);
    const double off = std::abs(-counterClockwise - 90.0 * static_cast<double>(quarter));
    // A turn within one degree of a quarter counts as that quarter: 89.5 clockwise is off by 0.5
    // and gives 90, while 45 is off by 45 and gives 0.
    return off < 1 ? static_cast<int>(((quarter % 4) + 4) % 4) * 90 : 0;
}

// Whether the last sample of the stream's index lies past the end of the file.
bool IsCutShort(AVFormatContext& format, AVStream& stream) {
    const int entries = avformat_index_get_entries_count(&stream);
    // Without an index or an open file there is nothing to compare, and the file counts as whole.
    if (entries <= 0 || !format.pb)
        return false;
    const AVIndexEntry* last = avformat_index_get_entry(&stream, entries - 1);
    const std::int64_t size = avio_size(format.pb);
    // A last sample of 200 bytes at position 900 ends at 1100, past the end of a file of 1000. A
    // size avio_size cannot tell is negative and proves nothing.
    return last && size > 0 && last->pos + last->size > size;
}

// The demuxer of the container the file's head names: FFmpeg's own probing would also try its
// hundreds of other formats, playlists that open further files among them.
const AVInputFormat* DemuxerFor(const std::string& path) {
    const auto container = VideoContainers::Sniff(ImageFormats::ReadHead(path));
    if (!container)
        return nullptr;
    // FFmpeg reads MP4, MOV and 3GP with one demuxer, and WebM with Matroska's, of which it is a
    // subset. A demuxer the library was built without gives nullptr too, which OpenContainer
    // treats like an unknown head.
    switch (*container) {
    case VideoContainer::Mp4:
    case VideoContainer::Mov:
    case VideoContainer::ThreeGp:
        return av_find_input_format("mov");
    case VideoContainer::Matroska:
    case VideoContainer::WebM:
        return av_find_input_format("matroska");
    case VideoContainer::Avi:
        return av_find_input_format("avi");
    case VideoContainer::MpegTs:
        return av_find_input_format("mpegts");
    }
    return nullptr;
}

// The log level is global to the process, so setting it once, from whichever thread comes first,
// covers every reader.
void SilenceLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

// Closes the file as well as freeing the context. FFmpeg clears the pointer it is given, which
// here is only the parameter's copy.
void VideoReader::Deleters::operator()(AVFormatContext* context) const {
    avformat_close_input(&context);
}
void VideoReader::Deleters::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}
void VideoReader::Deleters::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}
void VideoReader::Deleters::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}
void VideoReader::Deleters::operator()(SwsContext* context) const {
    sws_freeContext(context);
}

VideoReader::VideoReader(Clock::time_point deadline) : m_deadline(deadline) {}

// Members go in reverse order of declaration: scaler, packet, frame and decoder before the
// container. m_deadline outlives them all, so Interrupt can still read it while the file is
// closed.
VideoReader::~VideoReader() = default;

// FFmpeg calls this while it waits for input; any result but 0 makes it abandon the operation with
// an error.
int VideoReader::Interrupt(void* reader) {
    return static_cast<const VideoReader*>(reader)->PastDeadline() ? 1 : 0;
}

std::unique_ptr<VideoReader> VideoReader::OpenContainer(const std::string& path,
                                                        Clock::time_point deadline) {
    // Without FFmpeg's libraries a video is a file Vel cannot read, as any other it cannot.
    if (!FfmpegIsAvailable())
        return nullptr;
    SilenceLibraries();
    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<VideoReader> reader(new VideoReader(deadline));
    const AVInputFormat* demuxer = DemuxerFor(path);
    if (!demuxer)
        return nullptr;
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return nullptr;
    // Set before opening, so that the opening itself is bound by the deadline. The raw pointer
    // stays good when the unique_ptr is moved, since the reader itself does not move.
    format->interrupt_callback = {&VideoReader::Interrupt, reader.get()};
    // Only the file itself: no reference in it may open another file or the network.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    // avformat_open_input frees the context when it fails.
    const int opened = avformat_open_input(&format, path.c_str(), demuxer, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether opening
    // worked or not.
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    // The reader takes ownership only after success; holding the context earlier would free it
    // twice when opening fails.
    reader->m_format.reset(format);
    return reader;
}

std::optional<std::string> VideoReader::ReadContainerTag(const std::string& path,
                                                         const std::string& key,
                                                         Clock::time_point deadline) {
    const auto reader = OpenContainer(path, deadline);
    const char* value = reader ? Tag(reader->m_format->metadata, key.c_str()) : nullptr;
    // The value is copied into a string before the local reader closes the file and frees its
    // tags.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::unique_ptr<VideoReader> VideoReader::Open(const std::string& path,
                                               Clock::time_point deadline) {
    auto reader = OpenContainer(path, deadline);
    if (!reader)
        return nullptr;
    AVFormatContext* format = reader->m_format.get();
    // Probing reads packets to fill in what the header leaves out. It can end early at the
    // deadline and still report success, hence the second test.
    if (avformat_find_stream_info(format, nullptr) < 0 || reader->PastDeadline())
        return nullptr;
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        const AVStream* stream = format->streams[index];
        // A cover picture in the container is no frame of the video.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && stream->codecpar->width > 0 &&
            stream->codecpar->height > 0) {
            // The first fitting stream is kept; -1 remains when there is none.
            reader->m_stream = static_cast<int>(index);
            break;
        }
    }
    if (reader->m_stream < 0)
        return nullptr;
    AVStream& stream = *format->streams[reader->m_stream];
    Facts& facts = reader->m_facts;
    facts.width = stream.codecpar->width;
    facts.height = stream.codecpar->height;
    const AVRational aspect = av_guess_sample_aspect_ratio(format, &stream, nullptr);
    // An unknown aspect has a zero numerator and changes nothing. Otherwise only the width is
    // adjusted: 720 x 576 with pixels of 16:15 becomes 768 x 576. A result outside 1 to 65535
    // leaves the stored width.
    if (aspect.num > 0 && aspect.den > 0 && aspect.num != aspect.den) {
        const double wide = std::round(facts.width * av_q2d(aspect));
        if (wide >= 1 && wide <= 65535)
            facts.width = static_cast<int>(wide);
    }
    facts.rotation = RotationOf(stream);
    // The container's length is in units of AV_TIME_BASE, the stream's in its own time base:
    // 180000 ticks of 1/90000 make 2 seconds. An unknown length is negative and fails both tests,
    // which leaves 0.
    if (format->duration > 0)
        facts.durationSeconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    else if (stream.duration > 0)
        facts.durationSeconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    facts.codec = avcodec_get_name(stream.codecpar->codec_id);
    facts.cutShort = IsCutShort(*format, stream);
    facts.camera = CameraRecordOf(*format, stream);
    return reader;
}

// Set up at the first frame asked for, so reading only the facts costs no decoder.
bool VideoReader::OpenDecoder(std::int64_t maxPixels) {
    if (m_decoder)
        return true;
    const AVStream& stream = *m_format->streams[m_stream];
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return false;
    m_decoder.reset(avcodec_alloc_context3(codec));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_decoder || !m_frame || !m_packet ||
        avcodec_parameters_to_context(m_decoder.get(), stream.codecpar) < 0)
        return false;
    // The decoder's own frames must fit the pixel budget too; slices rather than frames in
    // parallel, which would hold several frames and delay the first.
    m_decoder->max_pixels = maxPixels;
    // 0 lets FFmpeg choose the number of threads.
    m_decoder->thread_count = 0;
    m_decoder->thread_type = FF_THREAD_SLICE;
    // Tells the decoder the unit of the packets' timestamps, which it cannot know from the codec
    // parameters.
    m_decoder->pkt_timebase = stream.time_base;
    return avcodec_open2(m_decoder.get(), codec, nullptr) >= 0;
}

std::optional<RgbImage> VideoReader::FrameAt(double seconds, int width, int height,
                                             std::int64_t maxPixels) {
    // The product is taken in 64 bits: 50000 x 50000 would overflow an int.
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > maxPixels ||
        !OpenDecoder(maxPixels))
        return std::nullopt;
    const AVStream& stream = *m_format->streams[m_stream];
    // Timestamps need not begin at 0. With a start of 9000 and a time base of 1/90000, 2.5 seconds
    // become 9000 + 225000 = 234000.
    const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    const std::int64_t target =
        start + static_cast<std::int64_t>(seconds / av_q2d(stream.time_base));
    // The first frame of a file just opened needs no seek, which some containers without an
    // index do poorly.
    if (m_read || seconds > 0) {
        // BACKWARD asks for a key frame at or before the target, from which decoding can begin. If
        // that seek fails, the search starts from the stream's beginning.
        if (av_seek_frame(m_format.get(), m_stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(m_format.get(), m_stream, start, AVSEEK_FLAG_BACKWARD) < 0)
            return std::nullopt;
        // The decoder still holds frames of the old position, and once drained at the end of a
        // file it accepts no packets until it is flushed.
        avcodec_flush_buffers(m_decoder.get());
    }
    m_read = true;
    bool flushing = false;
    // Packets of other streams and rounds spent draining count towards the limit too.
    for (int packets = 0; packets < kMaxPacketsPerFrame && !PastDeadline(); ++packets) {
        if (!flushing) {
            const int read = av_read_frame(m_format.get(), m_packet.get());
            if (read == AVERROR_EOF) {
                flushing = true;
                // A null packet starts draining: the decoder gives out the frames it held back for
                // reordering, then reports the end.
                avcodec_send_packet(m_decoder.get(), nullptr);
            } else if (read < 0) {
                return std::nullopt;
            } else {
                const bool ours = m_packet->stream_index == m_stream;
                const int sent = ours ? avcodec_send_packet(m_decoder.get(), m_packet.get()) : 0;
                // The decoder keeps its own reference to what it needs; the packet must be
                // released before the next read, and before the returns below.
                av_packet_unref(m_packet.get());
                // A damaged packet is passed over in the hope of a later good one, and EAGAIN asks
                // for frames to be taken out first, as the loop below does. Other errors end the
                // search.
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                    return std::nullopt;
                if (!ours)
                    continue;
            }
        }
        // One packet may yield no frame or several, so frames are taken until the decoder asks for
        // more input.
        for (;;) {
            const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
            if (received == AVERROR(EAGAIN))
                break;
            // This is also the way out when a drained decoder reports its end: no frame was shown
            // at or after the target.
            if (received < 0)
                return std::nullopt;
            const std::int64_t shownAt = m_frame->best_effort_timestamp;
            // A frame without a timestamp cannot be compared and is taken as it is. At 0 seconds
            // or less the first decoded frame will do, whatever its time.
            if (shownAt == AV_NOPTS_VALUE || shownAt >= target || seconds <= 0) {
                auto pixels = Scaled(*m_frame, width, height);
                av_frame_unref(m_frame.get());
                return pixels;
            }
            // Frames between the key frame and the target are decoded only because later ones
            // build on them.
            av_frame_unref(m_frame.get());
        }
    }
    return std::nullopt;
}

std::optional<RgbImage> VideoReader::Scaled(const AVFrame& frame, int width, int height) {
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    // sws_getCachedContext returns the old context if the sizes and format still match, or else
    // frees it and makes another. It therefore needs ownership, which release() gives up; get()
    // would lead to a double free.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), width, height,
                                        AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr));
    if (!m_scaler)
        return std::nullopt;
    // swscale writes whole aligned rows; the picture's rows have no padding.
    std::unique_ptr<AVFrame, Deleters> scaled(av_frame_alloc());
    if (!scaled)
        return std::nullopt;
    scaled->format = AV_PIX_FMT_RGB24;
    scaled->width = width;
    scaled->height = height;
    // Format and size must be set before this call, which works out the row length from them; 0
    // lets FFmpeg choose the alignment.
    if (av_frame_get_buffer(scaled.get(), 0) < 0 ||
        sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, scaled->data,
                  scaled->linesize) != height)
        return std::nullopt;
    RgbImage image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    image.pixels.resize(row * static_cast<std::size_t>(height));
    // Copied row by row because linesize may exceed the row: 101 pixels take 303 bytes, which
    // alignment to 64 makes 320.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.pixels.data() + row * static_cast<std::size_t>(y),
                    scaled->data[0] + static_cast<std::ptrdiff_t>(y) * scaled->linesize[0], row);
    return image;
}
