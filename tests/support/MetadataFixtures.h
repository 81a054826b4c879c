#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// Metadata a test puts into a picture, written by exiv2's own writer (as another program
// would), independent of the code under test. Texts are stored as their bytes.
struct MetadataFields {
    std::optional<std::string> xmpDescription;                     // x-default
    std::vector<std::pair<std::string, std::string>> xmpLanguages; // further languages of it
    std::optional<std::string> iptcCaption;
    bool iptcUtf8Record = false; // the character-set record 1:90 set to UTF-8
    std::vector<std::pair<std::string, std::string>> iptc; // further datasets: key and bytes
    std::optional<std::string> exifDescription;
    // Further EXIF tags: exiv2's key and the value as exiv2 reads it ("Exif.Photo.FNumber",
    // "28/10").
    std::vector<std::pair<std::string, std::string>> exif;
    // The bytes of a JPEG stored as the EXIF thumbnail (IFD1), as cameras store one.
    std::optional<std::vector<unsigned char>> exifThumbnail;
};
void WriteMetadata(const std::string& path, const MetadataFields& fields);
// The blocks exiv2 makes of the fields, for a format whose chunks or boxes a test writes with
// the format's own library: the EXIF fields as a little-endian TIFF block, the XMP ones as a
// packet.
std::vector<std::uint8_t> ExifTiff(const MetadataFields& fields);
std::string XmpPacket(const MetadataFields& fields);
// An XMP sidecar holding dc:description (x-default), written through exiv2.
void WriteXmpSidecar(const std::string& path, const std::string& description);

// Tags written by exiftool itself ("-IPTC:Caption-Abstract=Words"), in place.
void ExiftoolWrite(const std::string& path, const std::vector<std::string>& assignments);
// The bytes of a binary tag as exiftool extracts them ("MPImage2": the second picture of a
// JPEG's MPF index); empty when there is none.
std::vector<std::uint8_t> ExiftoolBinary(const std::string& path, const std::string& tag);

// What exiftool, a second reader independent of exiv2, reads from a file: each tag by its group
// and name as exiftool prints them ("XMP-dc:Description", "IPTC:Caption-Abstract",
// "IFD0:ImageDescription", "ExifIFD:FNumber"), values as exiftool shows them, UTF-8 (IPTC by
// its own character-set record).
class ExiftoolTags {
public:
    explicit ExiftoolTags(const std::string& path);
    // nullopt when the file has no such tag; the first when it has several.
    std::optional<std::string> Get(const std::string& tag) const;
    // Every copy of the tag, in file order ("ExifTool:Warning" gives exiftool's warnings).
    std::vector<std::string> Values(const std::string& tag) const;
    // Every tag whose value is the text, however many blocks hold it.
    std::vector<std::string> TagsHolding(const std::string& value) const;
    const std::multimap<std::string, std::string>& All() const { return m_tags; }

private:
    std::multimap<std::string, std::string> m_tags;
};

// Runs exiftool with the arguments (tag assignments, options, files), failing the test when it
// fails: how the tests write metadata as another program would.
void RunExiftool(const std::vector<std::string>& arguments);
// Each value exiftool reads from the file for the tag ("XMP-lr:HierarchicalSubject",
// "IPTC:Keywords"), a list's items one by one, UTF-8; empty when the file has no such tag.
std::vector<std::string> ExiftoolValues(const std::string& path, const std::string& tag);
// Each value of the key ("Xmp.xmp.Rating", "Iptc.Application2.Keywords", "Exif.Nikon3.Version")
// as exiv2 reads the file itself (an XMP sidecar too), a list's items one by one, EXIF's as exiv2
// prints them.
std::vector<std::string> Exiv2FileValues(const std::string& path, const std::string& key);

} // namespace fixtures
