// Every tag another program wrote reads the same in exiftool before and after Vel writes a
// caption: Vel changes the fields it writes and nothing else.
#include "pictures/metadata/PictureMetadata.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

// The tags a caption write may change: the description of each family, IPTC's character set and
// digest, and the file's own size and dates. (Not the name of the XMP toolkit that wrote the
// packet: Vel edits the packet's text, it does not write it anew.)
bool MayChange(const std::string& tag) {
    static const char* const kWritten[] = {"XMP-dc:Description",      "IPTC:Caption-Abstract",
                                           "IPTC:CodedCharacterSet",  "IFD0:ImageDescription",
                                           "Photoshop:IPTCDigest",    "File:CurrentIPTCDigest",
                                           "ExifTool:ExifToolVersion"};
    // Each IPTC block's (IPTC, IPTC2 ...) caption and character set.
    const bool iptcWritten = tag.starts_with("IPTC") && (tag.ends_with(":Caption-Abstract") ||
                                                         tag.ends_with(":CodedCharacterSet"));
    return tag.starts_with("System:") || iptcWritten ||
           std::any_of(std::begin(kWritten), std::end(kWritten),
                       [&](const char* written) { return tag == written; });
}

// A multimap, because a tag can occur more than once, as IPTC:Keywords does in one row; a map
// would keep one value and hide the loss of another.
std::multimap<std::string, std::string> Kept(const fixtures::ExiftoolTags& tags) {
    std::multimap<std::string, std::string> kept;
    for (const auto& [tag, value] : tags.All()) {
        if (!MayChange(tag))
            kept.emplace(tag, value);
    }
    return kept;
}

// A marker segment with its length.
std::vector<std::uint8_t> Segment(std::uint8_t marker, const std::string& payload) {
    // The length of a JPEG segment counts its own two bytes but not the marker, and is stored high
    // byte first: a payload of 300 bytes gives 302, written as 01 2E. It has 16 bits, so a payload
    // may have at most 65533 bytes; nothing here checks that.
    const std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> segment = {0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                                         static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// IPTC records in Photoshop resources, one resource per block, as an APP13 segment holds them.
std::string PhotoshopIptc(const std::vector<std::string>& blocks) {
    // The count of 14 takes in the null that ends the signature; without it the string would stop
    // after 13 characters.
    std::string resources("Photoshop 3.0\0", 14);
    for (const std::string& records : blocks) {
        // The resource's signature, its number 0x0404 for IPTC, and an empty name padded to two
        // bytes. The count is needed because the text holds nulls.
        resources += std::string("8BIM\x04\x04\0\0", 8);
        // The size takes four bytes, high byte first: 300 becomes 0, 0, 1, 44.
        for (int shift = 24; shift >= 0; shift -= 8)
            resources += static_cast<char>(records.size() >> shift);
        resources += records;
        // Resource data is padded to an even length, and the pad byte is not counted in the size
        // written above.
        if (records.size() % 2)
            resources += '\0';
    }
    return resources;
}

// Builds one dataset: the marker 0x1C, the record, the dataset number and a two-byte length, then
// the data. Record 2, dataset 60 with "095434" starts 1C 02 3C 00 06. Data must stay below 32768
// bytes, since the top bit of the length marks an extended dataset.
std::string IptcRecord(int record, int dataset, const std::string& data) {
    return std::string{'\x1C', static_cast<char>(record), static_cast<char>(dataset),
                       static_cast<char>(data.size() >> 8), static_cast<char>(data.size())} +
           data;
}

// Holds what a rewrite could easily flatten or drop: a made-up schema, structures written in two
// ways, and a German description beside the default one. Only the x-default description may
// change; exiftool lists the German text under a tag of its own, which MayChange does not allow.
constexpr const char* kCustomPacket =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:my=\"http://example.org/my/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
    "xmlns:Iptc4xmpCore=\"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/\">\n"
    "<my:Project>Pier</my:Project>\n"
    "<my:Job><rdf:Description><my:Client>Acme</my:Client><my:Number>42</my:Number>"
    "</rdf:Description></my:Job>\n"
    "<exif:GPSTimeStamp>2019-06-01T09:54:34Z</exif:GPSTimeStamp>\n"
    "<Iptc4xmpCore:CreatorContactInfo rdf:parseType=\"Resource\"><Iptc4xmpCore:CiAdrCity>Oslo"
    "</Iptc4xmpCore:CiAdrCity></Iptc4xmpCore:CreatorContactInfo>\n"
    "<dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">Alice</rdf:li></rdf:Alt></dc:rights>\n"
    "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Old words</rdf:li>"
    "<rdf:li xml:lang=\"de\">Alte Worte</rdf:li></rdf:Alt></dc:description>\n"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n"
    "                                                                                \n"
    "<?xpacket end=\"w\"?>";

// In a JPEG, xmp and iptc are embedded as raw segments before exiftool applies the assignments. A
// GIF row puts xmp in the sidecar, and a PNG row uses the assignments alone.
struct ForeignRow {
    const char* name;
    const char* file;
    std::vector<std::string> assignments; // as exiftool takes them
    std::string xmp;                      // a packet of another program's
    std::vector<std::string> iptc;        // IPTC blocks of another program's
};

class ForeignMetadataKept : public testing::TestWithParam<ForeignRow> {};

TEST_P(ForeignMetadataKept, EveryOtherTagReadsTheSame) {
    const ForeignRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.File(row.file);
    // The file exiftool reads: the picture itself, or for a GIF the sidecar, where its caption is
    // kept.
    std::string checked = path;
    if (std::string(row.file).ends_with(".png")) {
        fixtures::WriteFile(path, fixtures::EncodePng(fixtures::QuartersWithAlpha(16, 16)));
    } else if (std::string(row.file).ends_with(".gif")) {
        fixtures::WriteSimpleGif(path, 16, 16);
        checked = PictureMetadata::SidecarPath(path);
        fixtures::WriteFile(checked, row.xmp);
    } else {
        auto jpeg = fixtures::EncodeJpeg(fixtures::MakePattern(32, 24), 90);
        // Segments go in right after the two-byte start marker, so the IPTC one, inserted last,
        // ends up ahead of the XMP one. An empty vector inserts nothing. The count of 29 includes
        // the null that ends the XMP signature.
        for (const auto& segment :
             {row.xmp.empty()
                  ? std::vector<std::uint8_t>{}
                  : Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + row.xmp),
              row.iptc.empty() ? std::vector<std::uint8_t>{}
                               : Segment(0xED, PhotoshopIptc(row.iptc))})
            jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
        fixtures::WriteFile(path, jpeg);
    }
    if (!row.assignments.empty())
        fixtures::ExiftoolWrite(path, row.assignments);
    // Read once the picture is complete and just before the write, so that the caption is the only
    // cause of a difference.
    const fixtures::ExiftoolTags before(checked);
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "New words").outcome,
              PictureMetadata::Outcome::Written);
    const fixtures::ExiftoolTags after(checked);
    EXPECT_EQ(after.Get("XMP-dc:Description"), "New words");
    // No family may keep the old caption beside the new one. The message is evaluated only when
    // the check fails, so [0] is not taken from an empty list.
    EXPECT_TRUE(after.TagsHolding("Old words").empty()) << after.TagsHolding("Old words")[0];
    const auto kept = Kept(after);
    for (const auto& [tag, value] : Kept(before)) {
        // A tag may repeat, so the old value is sought among all those now under the tag: pier and
        // night are each looked up in IPTC:Keywords, whatever their order.
        const auto [first, last] = kept.equal_range(tag);
        const bool same =
            std::any_of(first, last, [&](const auto& tagged) { return tagged.second == value; });
        EXPECT_TRUE(same) << tag << " was \"" << value << "\", now "
                          << (first == last ? std::string("gone") : "\"" + first->second + "\"");
    }
    // A picture without EXIF gets a block with the fields EXIF requires beside the description.
    const bool newExif = !before.Get("File:ExifByteOrder");
    const bool newXmp = !before.Get("XMP-dc:Description");
    // The other direction: nothing may appear that was not there. The exceptions are the EXIF
    // fields, if no EXIF byte order was reported before, and the XMP toolkit, if there was no XMP
    // description.
    for (const auto& [tag, value] : kept) {
        const bool required = tag == "File:ExifByteOrder" || tag == "IFD0:XResolution" ||
                              tag == "IFD0:YResolution" || tag == "IFD0:ResolutionUnit" ||
                              tag == "IFD0:YCbCrPositioning";
        EXPECT_TRUE(before.Get(tag) || (newExif && required) ||
                    (newXmp && tag == "XMP-x:XMPToolkit"))
            << tag << " appeared: \"" << value << "\"";
    }
}

// Each row carries "Old words" in at least one family, so the check that they are gone has
// something to find. Raw IPTC blocks serve where the bytes themselves matter: a time without the
// zone the standard asks for, and two blocks with a caption each, where the second one's keyword
// must survive.
const ForeignRow kForeignRows[] = {
    {"XmpOfOtherSchemas",
     "picture.jpg",
     {"-XMP-dc:Rights=Alice 2019", "-XMP-dc:Title=Harbour", "-XMP-dc:Description=Old words",
      "-XMP-xmp:Rating=4", "-XMP-photoshop:City=Bergen", "-XMP-iptcCore:CreatorCity=Oslo",
      "-XMP-iptcCore:CreatorWorkEmail=alice@example.org",
      "-XMP-exif:GPSDateTime=2019:06:01 09:54:34Z"},
     "",
     {}},
    {"XmpOfACustomSchemaWithStructures", "picture.jpg", {}, kCustomPacket, {}},
    {"SidecarStructuresStayStructures", "anim.gif", {}, kCustomPacket, {}},
    {"IptcTimesAndHistory",
     "picture.jpg",
     {"-IPTC:Caption-Abstract=Old words", "-IPTC:TimeCreated=09:54:34",
      "-IPTC:DateCreated=2019:06:01", "-IPTC:By-line=Alice", "-IPTC:Keywords=pier",
      "-IPTC:Keywords=night"},
     "",
     {}},
    {"IptcTimeWithoutZone",
     "picture.jpg",
     {},
     "",
     {IptcRecord(2, 0, std::string("\0\4", 2)) + IptcRecord(2, 60, "095434") +
      IptcRecord(2, 55, "20190601") + IptcRecord(2, 120, "Old words")}},
    {"SecondIptcBlockKeepsItsDatasets",
     "picture.jpg",
     {},
     "",
     {IptcRecord(2, 0, std::string("\0\4", 2)) + IptcRecord(2, 80, "Alice") +
          IptcRecord(2, 120, "Old words"),
      IptcRecord(2, 0, std::string("\0\4", 2)) + IptcRecord(2, 25, "second") +
          IptcRecord(2, 120, "Old words")}},
    {"ExifOfTheCamera",
     "picture.jpg",
     {"-IFD0:ImageDescription=Old words", "-IFD0:Make=Canon", "-IFD0:Model=Canon EOS 5D",
      "-IFD0:PhotometricInterpretation=RGB", "-ExifIFD:FNumber=2.8",
      "-ExifIFD:DateTimeOriginal=2019:06:01 09:54:34", "-GPS:GPSLatitude=60.39",
      "-GPS:GPSLatitudeRef=N"},
     "",
     {}},
    {"PngOfOtherSchemas",
     "picture.png",
     {"-XMP-dc:Rights=Alice 2019", "-XMP-dc:Title=Harbour", "-XMP-dc:Description=Old words",
      "-IFD0:Make=Canon", "-IFD0:ImageDescription=Old words"},
     "",
     {}},
};
// googletest needs the names that RowName yields to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ForeignMetadataKept, testing::ValuesIn(kForeignRows), RowName);

} // namespace
