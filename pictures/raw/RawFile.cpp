#include "pictures/raw/RawFile.h"

#include "pictures/raw/RawFunctions.h"

#include <libraw/libraw.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>
#include <sys/stat.h>

namespace {

// LibRaw's flip (dcraw's: bit 2 swaps the axes first, bit 1 mirrors top to bottom, bit 0 left
// to right) as EXIF numbers the same orientation.
int ExifOrientationOf(int flip) {
    static constexpr int kByFlip[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? kByFlip[flip] : 1;
}

std::string Text(const char* field, std::size_t size) {
    std::string text(field, strnlen(field, size));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

void RawFile::Closer::operator()(LibRaw* raw) const {
    libraw_close(&raw->imgdata);
}

bool RawFile::Open() {
    if (!RawLibrary().IsAvailable())
        return false;
    libraw_data_t* data = libraw_init(LIBRAW_OPTIONS_NONE);
    if (data)
        m_raw.reset(static_cast<LibRaw*>(data->parent_class));
    return data != nullptr;
}

RawFile::RawFile(std::span<const std::uint8_t> bytes) {
    try {
        // LibRaw reads the buffer and never writes into it.
        if (bytes.empty() || !Open() ||
            libraw_open_buffer(&m_raw->imgdata, const_cast<std::uint8_t*>(bytes.data()),
                               bytes.size()) != LIBRAW_SUCCESS)
            return;
    } catch (...) {
        return;
    }
    Describe(static_cast<std::int64_t>(bytes.size()));
}

RawFile::RawFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return;
    try {
        if (!Open() || libraw_open_file(&m_raw->imgdata, path.c_str()) != LIBRAW_SUCCESS)
            return;
    } catch (...) {
        return;
    }
    Describe(static_cast<std::int64_t>(info.st_size));
}

void RawFile::Describe(std::int64_t size) {
    const libraw_data_t& data = m_raw->imgdata;
    m_facts.width = data.sizes.width;
    m_facts.height = data.sizes.height;
    m_facts.orientation = ExifOrientationOf(data.sizes.flip);
    m_facts.make = Text(data.idata.make, sizeof data.idata.make);
    m_facts.model = Text(data.idata.model, sizeof data.idata.model);
    // A DNG carries its own colour matrices; any other file's come from LibRaw's table of the
    // cameras it knows.
    const bool dngColours =
        data.idata.dng_version != 0 && (data.color.dng_color[0].colormatrix[0][0] != 0 ||
                                        data.color.dng_color[1].colormatrix[0][0] != 0);
    m_facts.cameraKnown = dngColours || data.color.cam_xyz[0][0] != 0;
    // A file cut short before the end of its sensor data is no picture, whatever its preview
    // still shows: it gets no thumbnail, as a cut JPEG gets none.
    const unpacker_data_t& unpacker = m_raw->get_internal_data_pointer()->unpacker_data;
    m_cut = unpacker.data_offset >= size ||
            unpacker.data_offset + std::int64_t{unpacker.data_size} > size;
    m_valid = m_facts.width > 0 && m_facts.height > 0 && !m_cut;
}

RawFile::~RawFile() = default;

std::optional<std::vector<std::uint8_t>> RawFile::JpegPreview() {
    if (!m_valid)
        return std::nullopt;
    try {
        if (libraw_unpack_thumb(&m_raw->imgdata) != LIBRAW_SUCCESS)
            return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    const libraw_thumbnail_t& thumbnail = m_raw->imgdata.thumbnail;
    if (thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG || !thumbnail.thumb || thumbnail.tlength < 4)
        return std::nullopt;
    const auto* start = reinterpret_cast<const std::uint8_t*>(thumbnail.thumb);
    return std::vector<std::uint8_t>(start, start + thumbnail.tlength);
}

std::pair<int, int> RawFile::HalfSize() const {
    // Only a colour filter array is halved: LibRaw keeps the size of data that has all three
    // colours at every pixel.
    if (m_raw->imgdata.idata.filters == 0)
        return {m_facts.width, m_facts.height};
    return {(m_facts.width + 1) / 2, (m_facts.height + 1) / 2};
}

std::int64_t RawFile::WorkingPixels() const {
    // The sensor's 16-bit samples, LibRaw's four 16-bit channels per half-size pixel and the
    // 8-bit copy made of them: about two RGB pixels' bytes per sensor pixel.
    const libraw_image_sizes_t& sizes = m_raw->imgdata.sizes;
    return 2 * std::int64_t{sizes.raw_width} * std::int64_t{sizes.raw_height};
}

std::optional<RgbImage> RawFile::DecodeHalfSize() {
    if (!m_valid)
        return std::nullopt;
    libraw_processed_image_t* processed = nullptr;
    try {
        libraw_output_params_t& params = m_raw->imgdata.params;
        params.half_size = 1;
        params.output_bps = 8;
        // Vel turns the pixels itself, by the orientation it chose (a sidecar's may differ).
        params.user_flip = 0;
        if (libraw_unpack(&m_raw->imgdata) != LIBRAW_SUCCESS ||
            libraw_dcraw_process(&m_raw->imgdata) != LIBRAW_SUCCESS)
            return std::nullopt;
        int code = 0;
        processed = libraw_dcraw_make_mem_image(&m_raw->imgdata, &code);
    } catch (...) {
        processed = nullptr;
    }
    if (!processed)
        return std::nullopt;
    std::optional<RgbImage> image;
    if (processed->type == LIBRAW_IMAGE_BITMAP && processed->colors == 3 && processed->bits == 8 &&
        processed->data_size == std::size_t{processed->width} * processed->height * 3) {
        try {
            image = RgbImage{
                processed->width, processed->height,
                std::vector<std::uint8_t>(processed->data, processed->data + processed->data_size)};
        } catch (const std::bad_alloc&) {
            image.reset();
        }
    }
    libraw_dcraw_clear_mem(processed);
    return image;
}

CameraRecord RawFile::ReadCameraRecord() const {
    CameraRecord record;
    if (!m_valid)
        return record;
    const libraw_data_t& data = m_raw->imgdata;
    const std::string& make = m_facts.make;
    const std::string& model = m_facts.model;
    record.camera = model.rfind(make, 0) == 0 || make.empty() ? model : make + " " + model;
    record.lens = Text(data.lens.Lens, sizeof data.lens.Lens);
    if (data.other.timestamp > 0) {
        std::tm local{};
        if (localtime_r(&data.other.timestamp, &local)) {
            char text[32];
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
            record.dateTaken = text;
        }
    }
    const double seconds = data.other.shutter;
    if (seconds > 0 && std::isfinite(seconds))
        record.exposureTime =
            seconds < 0.25 ? "1/" + Number(std::round(1 / seconds)) + " s" : Number(seconds) + " s";
    if (data.other.aperture > 0 && std::isfinite(data.other.aperture))
        record.aperture = "f/" + Number(std::round(data.other.aperture * 10) / 10);
    if (data.other.iso_speed >= 1 && std::isfinite(data.other.iso_speed))
        record.iso = std::to_string(static_cast<long>(std::lround(data.other.iso_speed)));
    if (data.other.focal_len > 0 && std::isfinite(data.other.focal_len))
        record.focalLength = Number(std::round(data.other.focal_len * 10) / 10) + " mm";
    return record;
}
