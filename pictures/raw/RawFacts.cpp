/*
 * Builds the camera record of a RAW from two readings of the same bytes. What exiv2 found takes
 * precedence, and LibRaw's values only fill the fields left empty. The size and the note on an
 * unknown camera are added last, from LibRaw's facts.
 */
#include "pictures/raw/RawFacts.h"

#include "pictures/files/FileOperations.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/metadata/Exiv2Metadata.h"
#include "pictures/raw/RawFile.h"
#include "pictures/raw/RawSidecar.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

void FillEmpty(std::string& field, const std::string& other) {
    if (field.empty())
        field = other;
}

} // namespace

std::optional<CameraRecord> RawFacts::ReadCameraRecord(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(path, bytes, RawFile::kMaxFileSize) != 0)
        return std::nullopt;
    const RawFile file(bytes);
    // A TIFF-based RAW is an EXIF block from its first byte.
    const auto exif = Exiv2Metadata::ReadCameraRecord(bytes);
    // A cut file gives no record even if its preview could be read. An unrecognised one needs both
    // an exiv2 record and an embedded JPEG.
    if (!file.IsValid()) {
        // Shown from its preview, if at all, with the record exiv2 read.
        if (file.IsCut() || !exif || !Exiv2Metadata::LargestJpegPreview(bytes))
            return std::nullopt;
        CameraRecord record = *exif;
        record.rawNote = Tr(kUnknownCamera);
        return record;
    }
    CameraRecord record = exif.value_or(CameraRecord{});
    const CameraRecord own = file.ReadCameraRecord();
    FillEmpty(record.dateTaken, own.dateTaken);
    FillEmpty(record.camera, own.camera);
    FillEmpty(record.lens, own.lens);
    FillEmpty(record.exposureTime, own.exposureTime);
    FillEmpty(record.aperture, own.aperture);
    FillEmpty(record.iso, own.iso);
    FillEmpty(record.focalLength, own.focalLength);
    const RawFile::Facts& facts = file.GetFacts();
    // 0 means no sidecar gives an orientation, and the file's own then decides. A stored 6000 x
    // 4000 with orientation 6 is reported as 4000 x 6000.
    const int sidecar = RawSidecar::ReadOrientation(path);
    int width = facts.width;
    int height = facts.height;
    // As shown, like the picture's size beside it.
    if (Orientation::SwapsAxes(sidecar != 0 ? sidecar : facts.orientation))
        std::swap(width, height);
    record.rawSize = std::to_string(width) + " x " + std::to_string(height);
    if (!facts.cameraKnown)
        record.rawNote = Tr(kUnknownCamera);
    return record;
}
