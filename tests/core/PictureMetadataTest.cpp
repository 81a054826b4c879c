/*
 * Checks how captions are read from and written to JPEG, PNG and GIF files, and how camera data is
 * read. A test builds a picture in its own temporary directory, gives it metadata through the
 * fixtures, calls PictureMetadata, and then judges the file from outside: exiftool reads the tags,
 * and byte comparisons show what else moved. Bytes meant for comparison are taken after the
 * fixtures have finished and before the call under test, so that only the call can account for a
 * difference. Writes are often repeated with the same text, which must report Unchanged.
 */
#include "pictures/metadata/PictureMetadata.h"
#include "JpegCoefficients.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/png/PngChunks.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

using fixtures::MetadataFields;

// "Straße am Fluss – Ærø": two-byte and three-byte UTF-8 characters.
const std::string kNonAscii = "Stra\xC3\x9F"
                              "e am Fluss \xE2\x80\x93 \xC3\x86r\xC3\xB8";
// The same words as Windows-1252 bytes, as old IPTC and EXIF writers stored them.
const std::string kWindows1252 = "Stra\xDF"
                                 "e am Fluss \x96 \xC6r\xF8";

// Builds one JPEG segment: 0xFF, the marker, a two-byte length with the high byte first, then the
// payload. The length counts its own two bytes but not the marker, so a payload of 307 bytes gives
// 309, stored as 01 35. The payload may hold at most 65533 bytes, the most that two length bytes
// can describe.
std::vector<std::uint8_t> Segment(std::uint8_t marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    std::string segment = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                           static_cast<char>(length)};
    segment += payload;
    return {segment.begin(), segment.end()};
}

// A camera-like JPEG: JFIF, then a FlashPix segment, a comment and an Adobe segment that a
// description must leave exactly as they are.
std::vector<std::uint8_t> CameraJpeg() {
    auto jpeg = fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90);
    // This relies on the encoder putting its JFIF segment first. The segment is copied out, so its
    // offsets outlive the temporary scan result.
    const auto app0 = JpegMarkers::Scan(jpeg)->front();
    std::vector<std::uint8_t> extra;
    // Payloads with zero bytes inside are given with an explicit length, because a plain literal
    // would end at the first zero. The first payload is 7 + 300 bytes long, which also makes the
    // high length byte non-zero.
    for (const auto& segment :
         {Segment(0xE2, std::string("FPXR\0\0\1", 7) + std::string(300, '\x11')),
          Segment(0xFE, "Shot on a tripod"),
          Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\1", 12))})
        extra.insert(extra.end(), segment.begin(), segment.end());
    // All three go in with one insert, after being joined in order, so the offset taken from the
    // scan is used once and does not have to be moved along.
    jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(app0.end), extra.begin(), extra.end());
    return jpeg;
}

// Every segment that is no metadata family's, byte for byte and in order, and the image data.
struct Untouched {
    std::vector<std::vector<std::uint8_t>> segments;
    std::vector<std::uint8_t> imageData;
    // The defaulted comparison takes both lists whole, so a segment that was lost, added, changed
    // or moved makes two pictures unequal.
    bool operator==(const Untouched&) const = default;

    // Splits a JPEG into the parts a description may not touch. A scan that fails marks the test
    // as failed and gives an empty value. Two empty values would compare equal, so it is this
    // expectation, not the comparison, that reports an unreadable file.
    static Untouched Of(const std::vector<std::uint8_t>& jpeg) {
        Untouched untouched;
        const auto segments = JpegMarkers::Scan(jpeg);
        EXPECT_TRUE(segments);
        if (!segments)
            return untouched;
        // The identifier comes as a string_view so that it can carry zero bytes, and its
        // characters are handed on as raw bytes with their full length.
        const auto startsWith = [&](const JpegMarkers::Segment& segment, std::string_view id) {
            return JpegMarkers::PayloadStartsWith(
                jpeg, segment, {reinterpret_cast<const std::uint8_t*>(id.data()), id.size()});
        };
        for (const auto& segment : *segments) {
            // A marker alone does not settle the family: an APP1 segment counts as metadata only
            // when it starts with the EXIF or XMP identifier, and an APP13 only with the Photoshop
            // one. Under any other identifier the segment is kept and compared. The lengths 6 and
            // 29 include the closing zero bytes.
            const bool family =
                (segment.marker == 0xE1 &&
                 (startsWith(segment, std::string_view("Exif\0\0", 6)) ||
                  startsWith(segment, std::string_view("http://ns.adobe.com/xap/1.0/\0", 29)))) ||
                (segment.marker == 0xED && startsWith(segment, "Photoshop 3.0"));
            if (!family)
                untouched.segments.emplace_back(jpeg.begin() + segment.start,
                                                jpeg.begin() + segment.end);
        }
        // Everything after the last scanned segment is taken up to the end of the file, so
        // trailing bytes are compared too. The scan must have found at least one segment for
        // back() to be valid.
        untouched.imageData.assign(jpeg.begin() + segments->back().end, jpeg.end());
        return untouched;
    }
};

// One picture's captions and the text expected from them. The name becomes part of the test's
// name, so it has to be unique in the table and made of letters, digits or underscores.
struct CaptionCase {
    const char* name;
    MetadataFields fields;
    std::string expected;
};

class CaptionReadIn : public testing::TestWithParam<CaptionCase> {};

// The list of sidecars is empty, so the text can come only from inside the file. The picture also
// carries a JPEG comment, "Shot on a tripod", and the cases that expect an empty text therefore
// show that this comment is not taken for a caption.
TEST_P(CaptionReadIn, TakesTheFirstRealCaption) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    fixtures::WriteMetadata(path, GetParam().fields);
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), GetParam().expected);
}

MetadataFields Xmp(const std::string& text) {
    MetadataFields fields;
    fields.xmpDescription = text;
    return fields;
}
// The flag decides whether the fixture adds the record that declares the IPTC text as UTF-8. Cases
// use both values with the same bytes, since the reader must recognise UTF-8 without being told.
MetadataFields Iptc(const std::string& text, bool utf8Record) {
    MetadataFields fields;
    fields.iptcCaption = text;
    fields.iptcUtf8Record = utf8Record;
    return fields;
}
MetadataFields Exif(const std::string& text) {
    MetadataFields fields;
    fields.exifDescription = text;
    return fields;
}
// Sets the three families together, for cases about which one wins. The IPTC character set flag
// keeps its default here.
MetadataFields All(const std::string& xmp, const std::string& iptc, const std::string& exif) {
    MetadataFields fields;
    fields.xmpDescription = xmp;
    fields.iptcCaption = iptc;
    fields.exifDescription = exif;
    return fields;
}
// Sets only the list of language and text pairs and leaves xmpDescription alone, which makes a
// caption that has no default language.
MetadataFields Languages(std::vector<std::pair<std::string, std::string>> languages) {
    MetadataFields fields;
    fields.xmpLanguages = std::move(languages);
    return fields;
}

// The order of preference is XMP, IPTC, EXIF, and a text that is blank or a camera's placeholder
// gives way to the next. With XMP "   ", an agency caption in IPTC and a placeholder in EXIF, the
// agency's text is the result. A maker's name at the start of a longer caption does not make it a
// placeholder. Text that is not valid UTF-8 is read as Windows-1252, so the byte DF comes out as
// C3 9F.
INSTANTIATE_TEST_SUITE_P(
    Families, CaptionReadIn,
    testing::Values(
        CaptionCase{"XmpAlone", Xmp("Harbour at dawn"), "Harbour at dawn"},
        CaptionCase{"IptcAlone", Iptc("Harbour at dawn", false), "Harbour at dawn"},
        CaptionCase{"ExifAlone", Exif("Harbour at dawn"), "Harbour at dawn"},
        CaptionCase{"AllDisagreeingXmpWins", All("From XMP", "From IPTC", "From EXIF"), "From XMP"},
        CaptionCase{"CameraPlaceholderInExif", Exif("OLYMPUS DIGITAL CAMERA"), ""},
        CaptionCase{"PaddedPlaceholder", Exif("SONY DSC        "), ""},
        CaptionCase{"GeDefault", Exif("GE DIGITAL CAMERA"), ""},
        CaptionCase{"DcfVersionDefault", Exif("DCF 1.0"), ""},
        CaptionCase{"ExifJpegDefault", Exif("Exif JPEG"), ""},
        CaptionCase{"SamsungDefault", Exif("SAMSUNG"), ""},
        CaptionCase{"EpsonDefault", Exif("EPSON DSC picture"), ""},
        CaptionCase{"TravelerDefault", Exif("TRAVELER DIGITAL CAMERA"), ""},
        CaptionCase{"XmpLiteralLanguageName", All("x-default", "", "Pier at night"),
                    "Pier at night"},
        CaptionCase{"MakerNameInARealCaption", Exif("Samsung offices at dusk"),
                    "Samsung offices at dusk"},
        CaptionCase{"PlaceholderPassedOver",
                    All("   ", "Caption from the agency", "OLYMPUS DIGITAL CAMERA"),
                    "Caption from the agency"},
        CaptionCase{"BlanksAroundAreDropped", Iptc("  Pier\r\nat night  ", false),
                    "Pier\nat night"},
        CaptionCase{"XmpNonAscii", Xmp(kNonAscii), kNonAscii},
        CaptionCase{"IptcUtf8WithRecord", Iptc(kNonAscii, true), kNonAscii},
        CaptionCase{"IptcUtf8WithoutRecord", Iptc(kNonAscii, false), kNonAscii},
        CaptionCase{"IptcWindows1252", Iptc(kWindows1252, false), kNonAscii},
        CaptionCase{"ExifUtf8", Exif(kNonAscii), kNonAscii},
        CaptionCase{"ExifWindows1252", Exif(kWindows1252), kNonAscii},
        CaptionCase{"XmpDefaultLanguageFirst",
                    [] {
                        // A default text and a German one stand side by side, and the default must
                        // win. The case after this one has only another language, which is then
                        // accepted.
                        auto fields = Xmp("Default words");
                        fields.xmpLanguages = {{"de-DE", "Deutsche Worte"}};
                        return fields;
                    }(),
                    "Default words"},
        CaptionCase{"XmpOnlyOtherLanguage", Languages({{"fr-FR", "Le port"}}), "Le port"},
        CaptionCase{"Nothing", MetadataFields{}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The sidecars appear from the least preferred to the most preferred, so the expected text changes
// at each step. Creating the first one earlier would hide whether the second is read at all.
TEST(CaptionReadIn, SidecarComesBeforeTheFile) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    fixtures::WriteMetadata(path, Xmp("Inside the file"));
    const std::vector<std::string> sidecars = {dir.File("picture.jpg.xmp"),
                                               dir.File("picture.xmp")};
    // Neither sidecar exists yet. Names of missing files in the list are passed over, and the
    // file's own caption is used.
    EXPECT_EQ(PictureMetadata::ReadDescription(path, sidecars), "Inside the file");
    fixtures::WriteXmpSidecar(sidecars[1], kNonAscii);
    EXPECT_EQ(PictureMetadata::ReadDescription(path, sidecars), kNonAscii);
    // Both sidecars exist now, and the one that stands first in the list decides.
    fixtures::WriteXmpSidecar(sidecars[0], "From the first sidecar");
    EXPECT_EQ(PictureMetadata::ReadDescription(path, sidecars), "From the first sidecar");
}

TEST(CaptionReadIn, DamagedMetadataReadsAsNone) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    auto jpeg = CameraJpeg();
    // An EXIF segment whose TIFF header points its first directory far past the end.
    const auto exif = Segment(0xE1, std::string("Exif\0\0MM\0\x2A\x7F\xFF\xFF\xF0", 14));
    // The XMP identifier is correct but the XML breaks off inside a tag, so the segment is
    // recognised as XMP and fails only when it is parsed.
    const auto xmp = Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                                       "<x:xmpmeta><rdf:RDF><unclosed");
    // Offset 2 is just behind the start-of-image marker. Both inserts use it, so the XMP segment,
    // inserted second, ends up before the EXIF one, and both stand ahead of the JFIF segment.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, xmp.begin(), xmp.end());
    fixtures::WriteFile(path, jpeg);
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "");
    // A file that does not exist gives the same empty text as a damaged one, so a caller cannot
    // tell the two apart from this result.
    EXPECT_EQ(PictureMetadata::ReadDescription(dir.File("missing.jpg"), {}), "");
    // The five bytes end in the middle of the APP1 length field, after only one of its two bytes.
    fixtures::WriteFile(dir.File("noise.jpg"), std::string("\xFF\xD8\xFF\xE1\xFF", 5));
    EXPECT_EQ(PictureMetadata::ReadDescription(dir.File("noise.jpg"), {}), "");
}

// A text to write and the metadata that the picture holds beforehand. Empty fields stand for a
// picture without an old caption.
struct WriteCase {
    const char* name;
    std::string text;
    MetadataFields before;
};

class DescriptionWrite : public testing::TestWithParam<WriteCase> {};

// What exiftool reads afterwards, and what must not have changed.
TEST_P(DescriptionWrite, EveryFamilyHoldsItAndNothingElseChanges) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    // The parameter is constant, so a copy takes the two extra EXIF fields. They have nothing to
    // do with the caption and must survive the write: 28/10 is read back as 2.8.
    auto before = GetParam().before;
    before.exif.push_back({"Exif.Photo.FNumber", "28/10"});
    before.exif.push_back({"Exif.Image.Make", "Canon"});
    fixtures::WriteMetadata(path, before);
    // Taken after the fixture has written its metadata, so that the later comparison shows the
    // effect of WriteDescription alone.
    const auto original = fixtures::ReadFile(path);

    const auto result = PictureMetadata::WriteDescription(path, GetParam().text);
    ASSERT_EQ(result.outcome, PictureMetadata::Outcome::Written);
    EXPECT_EQ(result.file, path);
    const auto written = fixtures::ReadFile(path);
    const std::string& text = GetParam().text;
    // The cast matters where char is signed: the byte C3 would be -61 there and would not compare
    // as 0x80 or more, so non-ASCII text would pass for ASCII.
    const bool ascii = std::none_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-dc:Description"), text);
    EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), text);
    EXPECT_EQ(tags.Get("IPTC:CodedCharacterSet"), "UTF8");
    // The EXIF description holds ASCII only. For other text the field has to be absent rather than
    // merely unchanged, because an old EXIF caption left behind would contradict the new words in
    // XMP and IPTC.
    EXPECT_EQ(tags.Get("IFD0:ImageDescription"), ascii ? std::optional(text) : std::nullopt);
    EXPECT_EQ(tags.Get("IFD0:Make"), "Canon");
    EXPECT_EQ(tags.Get("ExifIFD:FNumber"), "2.8");

    EXPECT_TRUE(Untouched::Of(written) == Untouched::Of(original));
    // The byte comparison above already covers the image data. Comparing the decoded coefficients
    // shows in addition that the written file still decodes, and to the same picture.
    const auto coefficientsBefore = JpegCoefficients::Read(original);
    const auto coefficientsAfter = JpegCoefficients::Read(written);
    ASSERT_TRUE(coefficientsBefore && coefficientsAfter);
    EXPECT_TRUE(*coefficientsBefore == *coefficientsAfter);

    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), text);
    // The second write must find every family up to date, including the missing EXIF description
    // of a non-ASCII text. Otherwise the file would be rewritten each time the same words are
    // saved.
    EXPECT_EQ(PictureMetadata::WriteDescription(path, text).outcome,
              PictureMetadata::Outcome::Unchanged);
    EXPECT_EQ(fixtures::ReadFile(path), written);
}

// Bare files test that the families are created, and the files with old captions test that they
// are replaced. The last case pairs non-ASCII words with an old EXIF caption, which has to
// disappear.
INSTANTIATE_TEST_SUITE_P(Texts, DescriptionWrite,
                         testing::Values(WriteCase{"AsciiIntoBareFile", "Harbour at dawn", {}},
                                         WriteCase{"NonAsciiIntoBareFile", kNonAscii, {}},
                                         WriteCase{"LineBreaks", "First line\nsecond line", {}},
                                         WriteCase{"EdgesOfWhatXmlAllows",
                                                   "\xC2\x85\xED\x9F\xBF\xEE\x80\x80\xEF"
                                                   "\xBF\xBD\xF4\x8F\xBF\xBF",
                                                   {}},
                                         WriteCase{"OverOldCaptions", "New words",
                                                   All("Old XMP", kWindows1252, "Old EXIF")},
                                         WriteCase{"NonAsciiDropsTheOldExifCaption", kNonAscii,
                                                   All("Old XMP", "Old IPTC", "Old EXIF")}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture without EXIF gets a block with the IFD0 fields EXIF requires beside the description.
TEST(DescriptionWrite, NewExifBlockHoldsTheFieldsExifRequires) {
    TempDir dir;
    const std::string jpeg = dir.File("picture.jpg");
    fixtures::WriteFile(jpeg, fixtures::EncodeJpeg(fixtures::MakePattern(16, 16), 90));
    const std::string png = dir.File("picture.png");
    fixtures::WriteFile(png, fixtures::EncodePng(fixtures::QuartersWithAlpha(8, 8)));
    // Both formats go through the same checks, so each expectation adds the path to its message to
    // tell which of them failed.
    for (const std::string& path : {jpeg, png}) {
        ASSERT_EQ(PictureMetadata::WriteDescription(path, "Harbour").outcome,
                  PictureMetadata::Outcome::Written);
        const fixtures::ExiftoolTags tags(path);
        EXPECT_EQ(tags.Get("IFD0:ImageDescription"), "Harbour") << path;
        EXPECT_EQ(tags.Get("IFD0:XResolution"), "72") << path;
        EXPECT_EQ(tags.Get("IFD0:YResolution"), "72") << path;
        EXPECT_EQ(tags.Get("IFD0:ResolutionUnit"), "inches") << path;
        // This field describes how colour samples lie in YCbCr data. It is expected in the JPEG
        // and has to be absent from the PNG, which does not store its pixels that way.
        EXPECT_EQ(tags.Get("IFD0:YCbCrPositioning"),
                  path == jpeg ? std::optional<std::string>("Centered") : std::nullopt)
            << path;
        EXPECT_TRUE(tags.Values("ExifTool:Warning").empty()) << path;
    }
}

// Readers that follow the Metadata Working Group compare the IPTC digest with the block: a
// digest of the old block would call the new XMP out of date.
TEST(DescriptionWrite, IptcDigestOfTheOldBlockDoesNotStay) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    fixtures::ExiftoolWrite(path, {"-IPTC:Caption-Abstract=Old words",
                                   "-XMP-dc:Description=Old words", "-Photoshop:IPTCDigest=new"});
    {
        // Confirms the starting point: a digest exists and matches the old block. Without this the
        // last check could pass merely because no digest had ever been written. The inner scope
        // ends these tags, which describe the file before the write.
        const fixtures::ExiftoolTags tags(path);
        ASSERT_TRUE(tags.Get("Photoshop:IPTCDigest"));
        ASSERT_EQ(tags.Get("Photoshop:IPTCDigest"), tags.Get("File:CurrentIPTCDigest"));
    }
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "New words").outcome,
              PictureMetadata::Outcome::Written);
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), "New words");
    const auto digest = tags.Get("Photoshop:IPTCDigest");
    // Two results are accepted: the digest has been removed, or it has been computed again and
    // matches the new block.
    EXPECT_TRUE(!digest || digest == tags.Get("File:CurrentIPTCDigest"));
}

// Two stray bytes between segments, which libjpeg passes over with a warning: the caption after
// them is read and written as exiftool reads it, and a turn, which stops on libjpeg's warnings,
// is refused with the file left as it was.
TEST(DescriptionWrite, StrayBytesBetweenSegmentsAreReadPast) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    fixtures::WriteMetadata(path, Exif("Pier at night"));
    auto jpeg = fixtures::ReadFile(path);
    const auto segments = *JpegMarkers::Scan(jpeg);
    // The scan is made before the bytes go in, and the first segment must be the JFIF one, so that
    // the stray bytes land between it and the segments that follow, the EXIF among them.
    ASSERT_EQ(segments.front().marker, 0xE0);
    jpeg.insert(jpeg.begin() + segments.front().end, {0x00, 0x0A});
    fixtures::WriteFile(path, jpeg);
    // Makes sure that exiftool still finds the caption behind the stray bytes, since its reading
    // is the measure for the two expectations on ReadDescription and WriteDescription.
    ASSERT_EQ(fixtures::ExiftoolTags(path).Get("IFD0:ImageDescription"), "Pier at night");
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "Pier at night");

    const TransformResult turned = LosslessJpeg::Transform(jpeg, Transformation::Rotate90);
    // The alternative is checked first because std::get throws when the variant holds the other
    // one.
    ASSERT_TRUE(std::holds_alternative<TransformFailure>(turned));
    EXPECT_FALSE(std::get<TransformFailure>(turned).text.empty());

    ASSERT_EQ(PictureMetadata::WriteDescription(path, "Harbour").outcome,
              PictureMetadata::Outcome::Written);
    EXPECT_EQ(fixtures::ExiftoolTags(path).Get("IFD0:ImageDescription"), "Harbour");
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "Harbour");
}

// The text is normalised before it is stored, and the comparison uses the normalised form: after
// "One\r\nTwo" has been written, "One\nTwo" counts as the same text.
TEST(DescriptionWrite, CarriageReturnsBecomeLineFeeds) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "One\r\nTwo").outcome,
              PictureMetadata::Outcome::Written);
    EXPECT_EQ(fixtures::ExiftoolTags(path).Get("XMP-dc:Description"), "One\nTwo");
    EXPECT_EQ(PictureMetadata::WriteDescription(path, "One\nTwo").outcome,
              PictureMetadata::Outcome::Unchanged);
}

// XML allows DEL, but the XMP toolkit writes and reads it as a space: XMP holds the space, IPTC
// and EXIF the character itself, and the next write finds every family holding the words.
TEST(DescriptionWrite, DeleteGoesIntoEveryFamilyAsItCanHoldIt) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    // The hex escape ends at the "o", which is no hex digit, so the string is "rub", the DEL
    // character and "out".
    const std::string text = "rub\x7Fout";
    ASSERT_EQ(PictureMetadata::WriteDescription(path, text).outcome,
              PictureMetadata::Outcome::Written);
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-dc:Description"), "rub out");
    EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), text);
    EXPECT_EQ(tags.Get("IFD0:ImageDescription"), text);
    // The comparison has to allow for the space in XMP. If it compared the XMP text with the given
    // text directly, the two would differ on each write and the file would be saved again.
    EXPECT_EQ(PictureMetadata::WriteDescription(path, text).outcome,
              PictureMetadata::Outcome::Unchanged);
}

TEST(DescriptionWrite, IptcTextsOfTheOldCharacterSetBecomeUtf8) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    auto fields = Iptc(kWindows1252, false);
    // A second IPTC text in the old character set. Writing the caption marks the whole block as
    // UTF-8, so this text must be converted along with it or it would become unreadable: F6 turns
    // into C3 B6.
    fields.iptc = {{"Iptc.Application2.Byline", "J\xF6rg M\xFCller"}};
    fixtures::WriteMetadata(path, fields);
    ASSERT_EQ(PictureMetadata::WriteDescription(path, kNonAscii).outcome,
              PictureMetadata::Outcome::Written);
    EXPECT_EQ(fixtures::ExiftoolTags(path).Get("IPTC:Caption-Abstract"), kNonAscii);
    EXPECT_EQ(fixtures::ExiftoolTags(path).Get("IPTC:By-line"), "J\xC3\xB6rg M\xC3\xBCller");
}

// Large EXIF goes on in a second APP1 segment, which readers join to the first: the description
// goes into the joined block, which stays split where it was.
TEST(DescriptionWrite, SplitExifTakesItAcrossItsSegments) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    fixtures::WriteMetadata(path, Exif("Old EXIF caption"));
    auto jpeg = fixtures::ReadFile(path);
    const auto segments = *JpegMarkers::Scan(jpeg);
    // The fixture wrote only an EXIF caption, so the first APP1 segment is the EXIF one. The +6
    // below skips its identifier and leaves the bare TIFF block.
    const auto exif = std::find_if(segments.begin(), segments.end(),
                                   [](const auto& segment) { return segment.marker == 0xE1; });
    ASSERT_NE(exif, segments.end());
    const std::vector<std::uint8_t> tiff(jpeg.begin() + exif->payload + 6,
                                         jpeg.begin() + exif->end);
    const std::size_t split = tiff.size() / 2;
    std::vector<std::uint8_t> two;
    // Each half gets its own marker, length and EXIF identifier. A block of 201 bytes would be
    // split at 100, giving payloads of 106 and 107 bytes.
    for (const auto& [from, to] : {std::pair{std::size_t{0}, split}, {split, tiff.size()}}) {
        const auto segment =
            Segment(0xE1, std::string("Exif\0\0", 6) +
                              std::string(tiff.begin() + static_cast<std::ptrdiff_t>(from),
                                          tiff.begin() + static_cast<std::ptrdiff_t>(to)));
        two.insert(two.end(), segment.begin(), segment.end());
    }
    // The iterator points into the list of segments, not into the JPEG bytes, so its offsets can
    // still be used after the erase has shifted the data. The new pair goes in where the single
    // segment began.
    jpeg.erase(jpeg.begin() + exif->start, jpeg.begin() + exif->end);
    jpeg.insert(jpeg.begin() + exif->start, two.begin(), two.end());
    fixtures::WriteFile(path, jpeg);
    // Shows that the reader joins the two halves. Without this, a later failure could come from
    // the splitting above rather than from the write.
    ASSERT_EQ(PictureMetadata::ReadDescription(path, {}), "Old EXIF caption");

    ASSERT_EQ(PictureMetadata::WriteDescription(path, "New words").outcome,
              PictureMetadata::Outcome::Written);
    const auto written = fixtures::ReadFile(path);
    // Still two segments, the first holding as much as it did.
    std::vector<std::size_t> exifLengths;
    const auto writtenSegments = JpegMarkers::Scan(written);
    ASSERT_TRUE(writtenSegments);
    for (const auto& segment : *writtenSegments) {
        // XMP uses APP1 as well, but its identifier starts with "h", so the first payload byte is
        // enough to pick out the EXIF segments.
        if (segment.marker == 0xE1 && written[segment.payload] == 'E')
            exifLengths.push_back(segment.end - segment.payload);
    }
    ASSERT_EQ(exifLengths.size(), 2u);
    // The first segment keeps its identifier of 6 bytes and its share of the block, so any change
    // in size has to be taken up by the second.
    EXPECT_EQ(exifLengths[0], 6 + split);
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-dc:Description"), "New words");
    EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), "New words");
    EXPECT_EQ(tags.Get("IFD0:ImageDescription"), "New words");
    EXPECT_TRUE(tags.TagsHolding("Old EXIF caption").empty());
    // The comparison is with the split picture built above, not with the file as the fixtures
    // first wrote it.
    EXPECT_TRUE(Untouched::Of(written) == Untouched::Of(jpeg));
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "New words");
}

TEST(DescriptionWrite, GifGetsASidecarAndStaysAsItWas) {
    TempDir dir;
    const std::string path = dir.File("anim.gif");
    fixtures::WriteSimpleGif(path, 40, 30);
    const auto gif = fixtures::ReadFile(path);
    const auto result = PictureMetadata::WriteDescription(path, kNonAscii);
    ASSERT_EQ(result.outcome, PictureMetadata::Outcome::Written);
    // The result names the file that really took the text. For a GIF that is the sidecar, whose
    // name is the full file name plus ".xmp", so the GIF's own extension stays in it.
    EXPECT_EQ(result.file, dir.File("anim.gif.xmp"));
    EXPECT_EQ(fixtures::ReadFile(path), gif);
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("anim.gif.xmp")).Get("XMP-dc:Description"),
              kNonAscii);
    EXPECT_EQ(PictureMetadata::ReadSidecar(dir.File("anim.gif.xmp")), kNonAscii);
    EXPECT_EQ(PictureMetadata::WriteDescription(path, kNonAscii).outcome,
              PictureMetadata::Outcome::Unchanged);
    // Another program's words in the sidecar stay beside the new description.
    fixtures::WriteFile(dir.File("anim.gif.xmp"),
                        std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                    "<rdf:Description rdf:about=\"\" "
                                    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                                    "xmp:Rating=\"4\"/></rdf:RDF></x:xmpmeta>"));
    // The sidecar now holds a rating and no description. The write has to add the description to
    // this packet; replacing the packet would lose the rating that is checked next.
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "Flags").outcome,
              PictureMetadata::Outcome::Written);
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("anim.gif.xmp")).Get("XMP-xmp:Rating"), "4");
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("anim.gif.xmp")).Get("XMP-dc:Description"), "Flags");
}

// The IDAT chunks, byte for byte.
std::vector<std::vector<std::uint8_t>> PngImageData(const std::vector<std::uint8_t>& png) {
    std::vector<std::vector<std::uint8_t>> chunks;
    // A PNG that cannot be scanned gives an empty list here. The loop runs over the vector that
    // value_or returns by value, which lives as long as the loop does.
    for (const auto& chunk : PngChunks::Scan(png).value_or(std::vector<PngChunks::Chunk>{})) {
        if (chunk.Is("IDAT"))
            chunks.emplace_back(png.begin() + chunk.start, png.begin() + chunk.End());
    }
    return chunks;
}

// Every chunk that is no metadata family's, byte for byte and in order.
std::vector<std::vector<std::uint8_t>> OtherChunks(const std::vector<std::uint8_t>& png) {
    std::vector<std::vector<std::uint8_t>> chunks;
    const auto scanned = PngChunks::Scan(png);
    EXPECT_TRUE(scanned);
    // Unlike the helper above, this one has already failed the test at this point, and it returns
    // early only to avoid reading an empty result.
    if (!scanned)
        return chunks;
    for (const auto& chunk : *scanned) {
        // Only these three chunk types may change. A tEXt chunk counts as foreign and has to come
        // through the write unchanged.
        if (!chunk.Is("eXIf") && !chunk.Is("iTXt") && !chunk.Is("zTXt"))
            chunks.emplace_back(png.begin() + chunk.start, png.begin() + chunk.End());
    }
    return chunks;
}

// PNG keeps the families inside too: eXIf, XMP in iTXt, IPTC as the "Raw profile type iptc"
// that other programs read; its eXIf orientation and its pixels stay.
TEST(DescriptionWrite, PngTakesThemInsideAndKeepsItsImageData) {
    TempDir dir;
    const std::string path = dir.File("picture.png");
    fixtures::PngOptions options;
    // Orientation 6 is what exiftool reports as "Rotate 90 CW". It gives the PNG an eXIf block
    // from the start, so the write has to work with an existing block rather than a new one.
    options.exifOrientation = 6;
    const auto original = fixtures::EncodePng(fixtures::QuartersWithAlpha(24, 16), options);
    fixtures::WriteFile(path, original);
    ASSERT_EQ(PictureMetadata::WriteDescription(path, kNonAscii).outcome,
              PictureMetadata::Outcome::Written);
    const auto written = fixtures::ReadFile(path);
    EXPECT_TRUE(OtherChunks(written) == OtherChunks(original));
    {
        const fixtures::ExiftoolTags tags(path);
        EXPECT_EQ(tags.Get("XMP-dc:Description"), kNonAscii);
        EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), kNonAscii);
        EXPECT_EQ(tags.Get("IFD0:Orientation"), "Rotate 90 CW");
    }
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), kNonAscii);
    // The second text is ASCII, so now the EXIF description is expected as well. The tags are read
    // anew because the earlier ones describe the file before this write.
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "Quarters").outcome,
              PictureMetadata::Outcome::Written);
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-dc:Description"), "Quarters");
    EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), "Quarters");
    EXPECT_EQ(tags.Get("IFD0:ImageDescription"), "Quarters");
    EXPECT_EQ(PictureMetadata::WriteDescription(path, "Quarters").outcome,
              PictureMetadata::Outcome::Unchanged);
}

// What exiv2, as another program, wrote into a PNG reads in as any other caption.
TEST(CaptionReadIn, PngCaptionsOfOtherPrograms) {
    TempDir dir;
    const std::string path = dir.File("picture.png");
    fixtures::WriteFile(path, fixtures::EncodePng(fixtures::QuartersWithAlpha(8, 8)));
    // The same PNG is given an IPTC caption first and an XMP caption second, and the expected text
    // follows the XMP.
    fixtures::WriteMetadata(path, Iptc(kNonAscii, true));
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), kNonAscii);
    fixtures::WriteMetadata(path, Xmp("From the XMP"));
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "From the XMP");
}

// ImageMagick keeps a JPEG's metadata in its PNG as "Raw profile type" text chunks (xmp, iptc,
// 8bim) beside an eXIf and a text copy of the EXIF description: each is read, each takes the new
// text, and no older copy stays for exiftool to find.
TEST(DescriptionWrite, ImageMagickProfilesInAPngTakeItAndNoOldTextStays) {
    TempDir dir;
    const std::string jpeg = dir.File("camera.jpg");
    fixtures::WriteFile(jpeg, CameraJpeg());
    auto fields = All("Old XMP", "Old IPTC", "Old EXIF");
    fields.exif.push_back({"Exif.Image.Make", "Canon"});
    fixtures::WriteMetadata(jpeg, fields);
    const std::string path = dir.File("picture.png");
    const auto converted = ChildProcess::Run({IMAGEMAGICK_CONVERT_PATH, jpeg, path});
    ASSERT_TRUE(converted.Succeeded()) << converted.Describe();
    {
        const fixtures::ExiftoolTags tags(path);
        // All three old texts must be present in the converted file. If the conversion had dropped
        // one, finding no trace of it after the write would prove nothing.
        ASSERT_EQ(tags.Get("XMP-dc:Description"), "Old XMP");
        ASSERT_EQ(tags.Get("IPTC:Caption-Abstract"), "Old IPTC");
        ASSERT_EQ(tags.Get("PNG:ExifImageDescription"), "Old EXIF");
    }
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "Old XMP");
    const auto before = fixtures::ReadFile(path);

    ASSERT_EQ(PictureMetadata::WriteDescription(path, "New words").outcome,
              PictureMetadata::Outcome::Written);
    const fixtures::ExiftoolTags tags(path);
    // The message reads the first tag found, which exists only when the list is not empty. That
    // holds because the message is evaluated only when the expectation fails.
    for (const char* old : {"Old XMP", "Old IPTC", "Old EXIF"})
        EXPECT_TRUE(tags.TagsHolding(old).empty())
            << old << " stays in " << tags.TagsHolding(old)[0];
    // All values are asked for instead of one, so a second XMP packet left beside the new one
    // would show up even if it held the same words.
    EXPECT_EQ(tags.Values("XMP-dc:Description"), std::vector<std::string>{"New words"});
    EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), "New words");
    EXPECT_EQ(tags.Get("IFD0:ImageDescription"), "New words");
    EXPECT_EQ(tags.Get("IFD0:Make"), "Canon");
    // Other warnings are tolerated, and only those that speak of duplicates fail the test, since
    // they would mean that a family is stored twice.
    for (const std::string& warning : tags.Values("ExifTool:Warning"))
        EXPECT_EQ(warning.find("Duplicate"), std::string::npos) << warning;
    EXPECT_TRUE(PngImageData(fixtures::ReadFile(path)) == PngImageData(before));
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "New words");
    EXPECT_EQ(PictureMetadata::WriteDescription(path, "New words").outcome,
              PictureMetadata::Outcome::Unchanged);
}

TEST(DescriptionWrite, ReadOnlyDamagedAndUnknownFilesAreLeftAsTheyAre) {
    TempDir dir;
    const std::string locked = dir.File("locked.jpg");
    fixtures::WriteFile(locked, CameraJpeg());
    fixtures::MakeReadOnly(locked);
    const auto lockedBytes = fixtures::ReadFile(locked);
    EXPECT_EQ(PictureMetadata::WriteDescription(locked, "Words").outcome,
              PictureMetadata::Outcome::ReadOnly);
    EXPECT_EQ(fixtures::ReadFile(locked), lockedBytes);

    const std::string damaged = dir.File("damaged.jpg");
    // The segment claims 0x40, that is 64 bytes, but only 6 follow its marker. The literal is
    // split before "Exif" because "E" is a hex digit and would otherwise be read as part of the
    // escape, and the length 10 keeps the zero byte from ending the text.
    fixtures::WriteFile(damaged, std::string("\xFF\xD8\xFF\xE1\x00\x40"
                                             "Exif",
                                             10));
    EXPECT_EQ(PictureMetadata::WriteDescription(damaged, "Words").outcome,
              PictureMetadata::Outcome::Damaged);
    EXPECT_EQ(fixtures::ReadFile(damaged).size(), 10u);

    // The name says JPEG but the content does not, and the outcome follows the content. Unlike a
    // GIF, such a file does not get a sidecar either.
    const std::string unknown = dir.File("image.jpg");
    fixtures::WriteFile(unknown, std::string("BM\x3e\0\0\0", 6));
    EXPECT_EQ(PictureMetadata::WriteDescription(unknown, "Words").outcome,
              PictureMetadata::Outcome::Unsupported);
    EXPECT_FALSE(fixtures::Exists(unknown + ".xmp"));
}

TEST(CameraRecordRead, ShowsWhatTheCameraRecorded) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    fixtures::WriteFile(path, CameraJpeg());
    MetadataFields fields;
    // Values in the raw EXIF form: numbers as fractions, and positions as degrees, minutes and
    // seconds with the hemisphere in a separate field. The seconds 3600/100 stand for 36.
    fields.exif = {{"Exif.Photo.DateTimeOriginal", "2024:06:12 14:03:22"},
                   {"Exif.Image.Make", "Canon"},
                   {"Exif.Image.Model", "Canon EOS 5D Mark IV"},
                   {"Exif.Photo.LensModel", "EF24-70mm f/2.8L II USM"},
                   {"Exif.Photo.ExposureTime", "1/250"},
                   {"Exif.Photo.FNumber", "28/10"},
                   {"Exif.Photo.ISOSpeedRatings", "400"},
                   {"Exif.Photo.FocalLength", "50/1"},
                   {"Exif.GPSInfo.GPSLatitudeRef", "S"},
                   {"Exif.GPSInfo.GPSLatitude", "33/1 51/1 3600/100"},
                   {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                   {"Exif.GPSInfo.GPSLongitude", "151/1 12/1 3000/100"}};
    fixtures::WriteMetadata(path, fields);
    const auto record = PictureMetadata::ReadCameraRecord(path);
    ASSERT_TRUE(record);
    // Only the colons of the date become hyphens; those of the time stay.
    EXPECT_EQ(record->dateTaken, "2024-06-12 14:03:22");
    // The model already begins with the make, so the make is not put in front of it again.
    EXPECT_EQ(record->camera, "Canon EOS 5D Mark IV");
    EXPECT_EQ(record->lens, "EF24-70mm f/2.8L II USM");
    EXPECT_EQ(record->exposureTime, "1/250 s");
    EXPECT_EQ(record->aperture, "f/2.8");
    EXPECT_EQ(record->iso, "400");
    EXPECT_EQ(record->focalLength, "50 mm");
    ASSERT_TRUE(record->position);
    // South makes the latitude negative: 33 + 51/60 + 36/3600 is 33.86, so -33.86 is expected.
    // East leaves the longitude positive.
    EXPECT_NEAR(record->position->latitude, -(33 + 51 / 60.0 + 36 / 3600.0), 1e-9);
    EXPECT_NEAR(record->position->longitude, 151 + 12 / 60.0 + 30 / 3600.0, 1e-9);
}

TEST(CameraRecordRead, PictureWithoutOneHasAnEmptyRecord) {
    TempDir dir;
    fixtures::WriteFile(dir.File("plain.jpg"), CameraJpeg());
    const auto plain = PictureMetadata::ReadCameraRecord(dir.File("plain.jpg"));
    // Two kinds of nothing are told apart: a JPEG without camera data gives a record that is
    // empty, while a GIF gives no record at all.
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->IsEmpty());
    fixtures::WriteSimpleGif(dir.File("anim.gif"), 8, 8);
    EXPECT_FALSE(PictureMetadata::ReadCameraRecord(dir.File("anim.gif")));
    // Make alone, and a model that does not repeat it.
    MetadataFields fields;
    // Here the model does not contain the make, so the two are joined with a space between them.
    fields.exif = {{"Exif.Image.Make", "NIKON CORPORATION"}, {"Exif.Image.Model", "D850"}};
    fixtures::WriteMetadata(dir.File("plain.jpg"), fields);
    EXPECT_EQ(PictureMetadata::ReadCameraRecord(dir.File("plain.jpg"))->camera,
              "NIKON CORPORATION D850");
}

} // namespace
