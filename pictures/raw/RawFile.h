#pragma once

#include "pictures/imaging/RgbImage.h"
#include "pictures/metadata/CameraRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class LibRaw;

// A camera RAW file through LibRaw, the one file that includes LibRaw's headers: what the file
// says about itself, the JPEG the camera embedded (LibRaw picks the largest it knows of), and
// the sensor data decoded at half size for a file without one. No LibRaw type or exception gets
// past it. Each reader is used on one thread at a time.
class RawFile {
public:
    // The file read as far as each question needs (a preview is a few megabytes at the start of
    // a file ten times that size), and closed with the reader; only a regular file is read.
    explicit RawFile(const std::string& path);
    // The file's bytes, which must outlive the reader.
    explicit RawFile(std::span<const std::uint8_t> bytes);
    // No RAW comes near this (a 150 MP back writes 300 MB); a larger file is not read whole.
    static constexpr std::int64_t kMaxFileSize = std::int64_t{1} << 30;
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Whether LibRaw recognised the file as a RAW whose data is all there.
    bool IsValid() const { return m_valid; }
    // Whether the file ends before its sensor data does: no picture at all, whatever else it
    // still holds.
    bool IsCut() const { return m_cut; }

    struct Facts {
        // The picture the sensor data gives, as stored (before the orientation).
        int width = 0;
        int height = 0;
        // EXIF's numbering, from the file's orientation tag or the maker's own.
        int orientation = 1;
        std::string make;
        std::string model;
        // Whether LibRaw can render the sensor data with this camera's colours: a body newer
        // than the library decodes wrongly (magenta, dark) or not at all.
        bool cameraKnown = false;
    };
    const Facts& GetFacts() const { return m_facts; }

    // The embedded JPEG as stored; nullopt when the file carries none (or only a bitmap).
    std::optional<std::vector<std::uint8_t>> JpegPreview();
    // The width and height a half-size decode gives, as stored.
    std::pair<int, int> HalfSize() const;
    // The sensor data demosaicked at half size with LibRaw's default colour, not turned; nullopt
    // when it cannot be decoded. The decode needs about `WorkingPixels` pixels of memory at once.
    std::optional<RgbImage> DecodeHalfSize();
    std::int64_t WorkingPixels() const;

    // What LibRaw read of the camera's record, for files whose EXIF is not a TIFF block exiv2
    // reads: camera, date, exposure, aperture, ISO and focal length.
    CameraRecord ReadCameraRecord() const;

private:
    // What the opened file says of itself; the file is `size` bytes long.
    void Describe(std::int64_t size);

    // LibRaw through its C functions, which RawFunctions.cpp forwards to the library opened on
    // first use: its object is the one libraw_init makes, closed by libraw_close.
    struct Closer {
        void operator()(LibRaw* raw) const;
    };
    // Makes the LibRaw object; false when the library or its memory is missing.
    bool Open();

    std::unique_ptr<LibRaw, Closer> m_raw;
    bool m_valid = false;
    bool m_cut = false;
    Facts m_facts;
};
