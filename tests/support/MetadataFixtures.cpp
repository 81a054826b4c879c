/*
 * Writes metadata into test pictures and reads it back, through two independent tools: exiv2
 * inside the process and exiftool as a child process. The writers change a file in place or return
 * a bare block for a test to embed; the readers return values as text or bytes. Trouble is
 * reported as a googletest failure rather than thrown on: functions returning void can stop at a
 * fatal assertion, while those that return a value record the failure and carry on.
 */
#include "support/MetadataFixtures.h"

#include "support/ChildProcess.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace fixtures {

// Changes are gathered in the image object and reach the file only at writeMetadata, so a value
// that does not parse ends the function with the file untouched.
void WriteMetadata(const std::string& path, const MetadataFields& fields) {
    try {
        auto image = Exiv2::ImageFactory::open(path);
        // Loads what the file already holds, so that writing back keeps the metadata the fields do
        // not name.
        image->readMetadata();
        if (fields.xmpDescription || !fields.xmpLanguages.empty()) {
            Exiv2::LangAltValue languages;
            if (fields.xmpDescription)
                languages.value_["x-default"] = *fields.xmpDescription;
            // Runs after the default text, so an x-default entry among the languages replaces it.
            for (const auto& [language, text] : fields.xmpLanguages)
                languages.value_[language] = text;
            image->xmpData().add(Exiv2::XmpKey("Xmp.dc.description"), &languages);
        }
        if (fields.iptcCaption) {
            // ESC % G is the ISO 2022 sequence for UTF-8; without this record a reader has to
            // guess the caption's encoding.
            if (fields.iptcUtf8Record)
                image->iptcData()["Iptc.Envelope.CharacterSet"] = std::string("\x1b%G");
            image->iptcData()["Iptc.Application2.Caption"] = *fields.iptcCaption;
        }
        for (const auto& [key, bytes] : fields.iptc)
            image->iptcData()[key] = bytes;
        if (fields.exifDescription)
            image->exifData()["Exif.Image.ImageDescription"] = *fields.exifDescription;
        for (const auto& [key, value] : fields.exif) {
            Exiv2::ExifKey exifKey(key);
            // The value gets the type exiv2 lists for the tag, and read parses the text into it,
            // returning 0 on success.
            auto typed = Exiv2::Value::create(exifKey.defaultTypeId());
            ASSERT_EQ(typed->read(value), 0) << key << " = " << value;
            image->exifData().add(exifKey, typed.get());
        }
        if (fields.exifThumbnail) {
            // ExifThumb works on the image's own Exif data, so the thumbnail is stored by the same
            // writeMetadata below.
            Exiv2::ExifThumb thumbnail(image->exifData());
            thumbnail.setJpegThumbnail(fields.exifThumbnail->data(),
                                       static_cast<long>(fields.exifThumbnail->size()));
        }
        image->writeMetadata();
    } catch (const std::exception& error) {
        FAIL() << "exiv2 could not write " << path << ": " << error.what();
    }
}

// Returns the TIFF structure alone, little-endian, without the "Exif" identifier a JPEG segment
// puts before it. Of the fields it takes the description and the exif list; the thumbnail is not
// used.
std::vector<std::uint8_t> ExifTiff(const MetadataFields& fields) {
    Exiv2::ExifData exif;
    if (fields.exifDescription)
        exif["Exif.Image.ImageDescription"] = *fields.exifDescription;
    for (const auto& [key, value] : fields.exif) {
        Exiv2::ExifKey exifKey(key);
        auto typed = Exiv2::Value::create(exifKey.defaultTypeId());
        // Not an ASSERT, which returns without a value and so does not compile here.
        EXPECT_EQ(typed->read(value), 0) << key << " = " << value;
        exif.add(exifKey, typed.get());
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return blob;
}

std::string XmpPacket(const MetadataFields& fields) {
    Exiv2::XmpData xmp;
    Exiv2::LangAltValue languages;
    if (fields.xmpDescription)
        languages.value_["x-default"] = *fields.xmpDescription;
    for (const auto& [language, text] : fields.xmpLanguages)
        languages.value_[language] = text;
    // With no text at all the property is left out instead of being written empty.
    if (!languages.value_.empty())
        xmp.add(Exiv2::XmpKey("Xmp.dc.description"), &languages);
    std::string packet;
    EXPECT_EQ(Exiv2::XmpParser::encode(packet, xmp), 0);
    return packet;
}

void WriteXmpSidecar(const std::string& path, const std::string& description) {
    Exiv2::XmpData xmp;
    Exiv2::LangAltValue languages;
    languages.value_["x-default"] = description;
    xmp.add(Exiv2::XmpKey("Xmp.dc.description"), &languages);
    std::string packet;
    ASSERT_EQ(Exiv2::XmpParser::encode(packet, xmp), 0);
    // Replaces a sidecar already at the path.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(packet.data(), 1, packet.size(), file);
    std::fclose(file);
}

// Keeps the text of each element under its full name, group prefix included, as exiftool's XML has
// it. If the output does not parse, the object stays without tags and the lookups find nothing.
ExiftoolTags::ExiftoolTags(const std::string& path) {
    const auto run =
        ChildProcess::Run({EXIFTOOL_PATH, "-q", "-q", "-X", "-a", "-charset", "iptc=UTF8", path});
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    pugi::xml_document document;
    if (!document.load_string(run.output.c_str())) {
        ADD_FAILURE() << "exiftool's output is no XML: " << run.output;
        return;
    }
    // child_value takes an element's direct text, so a list, whose items are nested elements, is
    // kept as an empty string.
    for (const pugi::xml_node tag : document.document_element().child("rdf:Description").children())
        m_tags.emplace(tag.name(), tag.child_value());
}

// The assignments go to exiftool unchanged, so each carries its own dash, as in -Tag=value.
// Without -overwrite_original a copy of the old file would be left beside it.
void ExiftoolWrite(const std::string& path, const std::vector<std::string>& assignments) {
    std::vector<std::string> command = {EXIFTOOL_PATH, "-q", "-q", "-overwrite_original"};
    command.insert(command.end(), assignments.begin(), assignments.end());
    command.push_back(path);
    const auto run = ChildProcess::Run(command);
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
}

// The tag is named without its dash. The output is returned byte for byte, with no trimming, since
// it may be binary.
std::vector<std::uint8_t> ExiftoolBinary(const std::string& path, const std::string& tag) {
    const auto run = ChildProcess::Run({EXIFTOOL_PATH, "-q", "-q", "-b", "-" + tag, path});
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    return {run.output.begin(), run.output.end()};
}

// An absent tag gives nullopt, which keeps it apart from a tag with empty text.
std::optional<std::string> ExiftoolTags::Get(const std::string& tag) const {
    const auto found = m_tags.find(tag);
    if (found == m_tags.end())
        return std::nullopt;
    return found->second;
}

// Unlike ExiftoolWrite it takes no path: the arguments must name the file themselves.
void RunExiftool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {EXIFTOOL_PATH,         "-q",       "-q",
                                     "-overwrite_original", "-charset", "iptc=UTF8"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto run = ChildProcess::Run(argv);
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
}

constexpr const char* kSeparator = "^^";

std::vector<std::string> ExiftoolValues(const std::string& path, const std::string& tag) {
    // Items apart by a text no test's keyword holds (exiftool prints control bytes as dots).
    const auto run = ChildProcess::Run({EXIFTOOL_PATH, "-q", "-q", "-s3", "-sep", kSeparator,
                                        "-charset", "iptc=UTF8", "-" + tag, path});
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    std::vector<std::string> values;
    std::string text = run.output;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // An absent tag prints nothing and gives no values, where the loop below would give one empty
    // value.
    if (text.empty())
        return values;
    // For "red^^blue" the separator is found at 3, giving "red", and start moves to 5; the next
    // search finds none, and substr cuts the oversized count at the text's end, giving "blue".
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(kSeparator, start);
        values.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + std::string_view(kSeparator).size();
    }
    return values;
}

// The key's prefix picks the metadata family; a key with neither prefix below is taken as XMP. If
// exiv2 throws, the failure is recorded and the values gathered so far are returned.
std::vector<std::string> Exiv2FileValues(const std::string& path, const std::string& key) {
    std::vector<std::string> values;
    try {
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        if (key.starts_with("Iptc.")) {
            // A repeatable IPTC dataset, such as keywords, is stored as one datum per value, so
            // the whole list is searched.
            for (const Exiv2::Iptcdatum& datum : image->iptcData()) {
                if (datum.key() == key)
                    values.push_back(datum.toString());
            }
        } else if (key.starts_with("Exif.")) {
            for (const Exiv2::Exifdatum& datum : image->exifData()) {
                if (datum.key() == key)
                    values.push_back(datum.print(&image->exifData()));
            }
        } else {
            const auto found = image->xmpData().findKey(Exiv2::XmpKey(key));
            const auto type = found == image->xmpData().end() ? Exiv2::xmpText : found->typeId();
            if (type == Exiv2::xmpBag || type == Exiv2::xmpSeq) {
                for (long i = 0; i < found->count(); ++i)
                    values.push_back(found->toString(i));
            } else if (found != image->xmpData().end()) {
                values.push_back(found->toString());
            }
        }
    } catch (const std::exception& error) {
        ADD_FAILURE() << "exiv2 could not read " << path << ": " << error.what();
    }
    return values;
}

// Returns an empty list for an absent tag.
std::vector<std::string> ExiftoolTags::Values(const std::string& tag) const {
    std::vector<std::string> values;
    const auto [first, last] = m_tags.equal_range(tag);
    for (auto it = first; it != last; ++it)
        values.push_back(it->second);
    return values;
}

// Searches by text instead of by name, and the whole text must match, so a test can see which tags
// a value was written to.
std::vector<std::string> ExiftoolTags::TagsHolding(const std::string& value) const {
    std::vector<std::string> tags;
    for (const auto& [tag, text] : m_tags) {
        if (text == value)
            tags.push_back(tag);
    }
    return tags;
}

} // namespace fixtures
