/*
 * Checks how captions are written into WebP files and read from WebP, HEIF, AVIF and JPEG XL, with
 * small pictures encoded on the spot. The write tests cut the file into RIFF chunks before and
 * after, so that what must stay is compared byte for byte and the header's flags are held against
 * the chunks present; exiftool and libwebp then read the result independently. The read tests run
 * over a table whose rows make a file and give the caption expected from it. A HEIF is shown to
 * keep its bytes while the new caption goes into a sidecar.
 */
#include "CatalogueDoubles.h"
#include "catalogue/CVelDoc.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/webp/WebPMuxer.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>
#include <webp/decode.h>

namespace {

using fixtures::MetadataFields;
using Outcome = PictureMetadata::Outcome;

// "Été à la plage – Ærø": two-byte and three-byte UTF-8 characters.
const std::string kNonAscii = "\xC3\x89t\xC3\xA9 \xC3\xA0 la plage \xE2\x80\x93 \xC3\x86r\xC3\xB8";

// A family given as nullopt, or as {} in the tables below, stays unset, and the makers further
// down then leave it out of the file altogether.
MetadataFields Described(std::optional<std::string> xmp, std::optional<std::string> exif) {
    MetadataFields fields;
    fields.xmpDescription = std::move(xmp);
    fields.exifDescription = std::move(exif);
    return fields;
}

// Goes by the string's length, so zero bytes inside the text are kept.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Two chunks are equal only if header, data and padding all agree, so a lost padding byte counts
// as a difference.
struct RiffChunk {
    std::string type;
    std::vector<std::uint8_t> bytes; // header, data and padding
    bool operator==(const RiffChunk&) const = default;
};

// The chunks of a WebP file in order, each with its header and padding.
std::vector<RiffChunk> RiffChunks(const std::vector<std::uint8_t>& webp) {
    std::vector<RiffChunk> chunks;
    // Each byte is widened before it is shifted, so a high top byte cannot overflow an int. There
    // is no range check in here: the callers first make sure that four bytes are left at the
    // position.
    const auto le32 = [&](std::size_t at) {
        return std::size_t{webp[at]} | std::size_t{webp[at + 1]} << 8 |
               std::size_t{webp[at + 2]} << 16 | std::size_t{webp[at + 3]} << 24;
    };
    EXPECT_GE(webp.size(), 12u);
    if (webp.size() < 12)
        return chunks;
    // The RIFF size leaves out its own field and the tag before it, 8 bytes in all: a file of 100
    // bytes says 92.
    EXPECT_EQ(le32(4) + 8, webp.size()) << "the RIFF size says where the file ends";
    // The first chunk starts after "RIFF", the size and "WEBP", 12 bytes in. The loop ends when no
    // whole chunk header is left.
    for (std::size_t at = 12; at + 8 <= webp.size();) {
        // A chunk takes 8 bytes of header, its data and one byte of padding if the data's length
        // is odd: 5 bytes of data make 8 + 5 + 1 = 14. The minimum keeps the end inside the file
        // where the padding is missing or the size is too large.
        const std::size_t end = std::min(webp.size(), at + 8 + le32(at + 4) + (le32(at + 4) & 1));
        chunks.push_back({std::string(webp.begin() + static_cast<std::ptrdiff_t>(at),
                                      webp.begin() + static_cast<std::ptrdiff_t>(at) + 4),
                          {webp.begin() + static_cast<std::ptrdiff_t>(at),
                           webp.begin() + static_cast<std::ptrdiff_t>(end)}});
        at = end;
    }
    return chunks;
}

// Every chunk that is neither a metadata family's nor the header that lists them.
std::vector<RiffChunk> OtherChunks(const std::vector<std::uint8_t>& webp) {
    std::vector<RiffChunk> chunks;
    // What is left is the image data, animation frames, a colour profile and chunks of unknown
    // type. The list is a temporary that lives as long as the loop, so its chunks can be moved
    // out.
    for (auto& chunk : RiffChunks(webp))
        if (chunk.type != "VP8X" && chunk.type != "EXIF" && chunk.type != "XMP ")
            chunks.push_back(std::move(chunk));
    return chunks;
}

// The VP8X header's flags and canvas; nullopt for a simple file.
struct Header {
    std::uint8_t flags = 0;
    std::vector<std::uint8_t> canvas;
};
std::optional<Header> Vp8x(const std::vector<std::uint8_t>& webp) {
    const auto chunks = RiffChunks(webp);
    // 18 bytes are the 8 of the chunk header, 4 that begin with the flags, and 6 for the canvas.
    if (chunks.empty() || chunks.front().type != "VP8X" || chunks.front().bytes.size() < 18)
        return std::nullopt;
    const auto& bytes = chunks.front().bytes;
    // The canvas is kept as raw bytes, three each for width and height, since it is only compared
    // and never worked out.
    return Header{bytes[8], {bytes.begin() + 12, bytes.begin() + 18}};
}

std::vector<std::uint8_t> Pixels(const std::vector<std::uint8_t>& webp) {
    int width = 0;
    int height = 0;
    // Returns null for a file it cannot decode, which leaves the pixels empty. The buffer is
    // libwebp's own and must go back through WebPFree.
    std::uint8_t* rgba = WebPDecodeRGBA(webp.data(), webp.size(), &width, &height);
    std::vector<std::uint8_t> pixels;
    if (rgba)
        pixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    WebPFree(rgba);
    return pixels;
}

// One kind of file to write into. An animated one is left out of the pixel comparison, because
// WebPDecodeRGBA reads still pictures only; its frames are still compared as chunks.
struct WebPCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    bool animated = false;
};

class WebPDescriptionWrite : public testing::TestWithParam<WebPCase> {};

// XMP and EXIF go inside, the image data and every other chunk stay byte for byte, and the
// header says the file holds them, so libwebp (its demuxer is strict about it) reads the file.
TEST_P(WebPDescriptionWrite, XmpAndExifGoInsideAndEveryOtherChunkStays) {
    TempDir dir;
    const std::string path = dir.File("picture.webp");
    const auto original = GetParam().make();
    fixtures::WriteFile(path, original);
    // Empty for a simple file, which has no flags or canvas to keep; the written file must have
    // the header in either case.
    const auto originalHeader = Vp8x(original);

    // Both texts go into the same file, one after the other, so the second pass also replaces a
    // caption that Vel wrote. Each result is compared with the very first bytes.
    for (const std::string& text : {kNonAscii, std::string("Harbour at dawn")}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(PictureMetadata::WriteDescription(path, text).outcome, Outcome::Written);
        const auto written = fixtures::ReadFile(path);
        EXPECT_TRUE(OtherChunks(written) == OtherChunks(original));
        const auto header = Vp8x(written);
        ASSERT_TRUE(header);
        const auto chunks = RiffChunks(written);
        // Looked up in the file and not concluded from the text: a file may have an EXIF chunk for
        // its orientation although the caption was not put into it.
        const bool hasExif = std::any_of(chunks.begin(), chunks.end(), [](const RiffChunk& chunk) {
            return chunk.type == "EXIF";
        });
        EXPECT_TRUE(header->flags & 0x04) << "the XMP flag";
        EXPECT_EQ((header->flags & 0x08) != 0, hasExif) << "the EXIF flag";
        if (originalHeader) {
            // 0x0C is the XMP flag 0x04 and the EXIF flag 0x08 together; every other flag, such as
            // those for alpha or animation, must be as it was.
            EXPECT_EQ(header->flags & ~0x0C, originalHeader->flags & ~0x0C);
            EXPECT_EQ(header->canvas, originalHeader->canvas);
        }
        WebPMuxer mux(written);
        EXPECT_TRUE(mux.IsValid()) << "libwebpmux refuses the file";
        if (!GetParam().animated) {
            EXPECT_EQ(Pixels(written), Pixels(original));
        }

        const fixtures::ExiftoolTags tags(path);
        EXPECT_EQ(tags.Get("XMP-dc:Description"), text);
        // EXIF gets the caption only if it is ASCII. For other text the tag must be missing, not
        // filled with a mangled copy.
        EXPECT_EQ(tags.Get("IFD0:ImageDescription"),
                  text == kNonAscii ? std::nullopt : std::optional<std::string>(text));
        EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), std::nullopt);
        EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), text);
        EXPECT_FALSE(fixtures::Exists(path + ".xmp"));
    }
    // The file holds these words from the second pass, so writing them again is reported as
    // nothing to do.
    EXPECT_EQ(PictureMetadata::WriteDescription(path, "Harbour at dawn").outcome,
              Outcome::Unchanged);
}

// A file with something of everything: an orientation, old words in XMP, and two chunks that must
// be passed on unread. The profile is only filler bytes, enough to see whether they are kept.
std::vector<std::uint8_t> WithTags() {
    fixtures::WebPOptions options;
    options.kind = fixtures::WebPKind::Lossy;
    options.exifOrientation = 6;
    options.chunks = {{"ICCP", Bytes(std::string(60, '\x07'))},
                      {"ZZZZ", Bytes("a chunk of another program")},
                      {"XMP ", Bytes(fixtures::XmpPacket(Described("Old words", std::nullopt)))}};
    return fixtures::EncodeWebP(fixtures::QuartersWithAlpha(24, 16), options);
}

// A simple file has to gain a VP8X header, while the others show that an existing one is changed
// in its two metadata flags only.
const WebPCase kWebPCases[] = {
    {"SimpleLossless", [] { return fixtures::EncodeWebP(fixtures::QuartersWithAlpha(24, 16)); }},
    {"SimpleLossy",
     [] {
         return fixtures::EncodeWebP(fixtures::Opaque(fixtures::MakePattern(33, 17)),
                                     {fixtures::WebPKind::Lossy});
     }},
    {"LossyWithAlpha",
     [] {
         return fixtures::EncodeWebP(fixtures::QuartersWithAlpha(24, 16),
                                     {fixtures::WebPKind::Lossy});
     }},
    {"OrientationProfileAndOtherChunks", WithTags},
    {"Animated",
     [] {
         return fixtures::EncodeAnimatedWebP(
             {fixtures::QuartersWithAlpha(16, 8), fixtures::Opaque(fixtures::MakePattern(16, 8))});
     },
     true},
};
INSTANTIATE_TEST_SUITE_P(Kinds, WebPDescriptionWrite, testing::ValuesIn(kWebPCases), RowName);

// The old words of another program go, its other chunks and the orientation stay.
TEST(WebPDescriptionWrite, OtherProgramsWordsAreReplaced) {
    TempDir dir;
    const std::string path = dir.File("picture.webp");
    fixtures::WriteFile(path, WithTags());
    ASSERT_EQ(PictureMetadata::ReadDescription(path, {}), "Old words");
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "New words").outcome, Outcome::Written);
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-dc:Description"), "New words");
    EXPECT_EQ(tags.Get("IFD0:ImageDescription"), "New words");
    EXPECT_EQ(tags.Get("IFD0:Orientation"), "Rotate 90 CW");
    const auto chunks = RiffChunks(fixtures::ReadFile(path));
    int xmpChunks = 0;
    // A new packet added beside the old one would leave two, and which caption shows would then
    // depend on the reader.
    for (const auto& chunk : chunks)
        xmpChunks += chunk.type == "XMP " ? 1 : 0;
    EXPECT_EQ(xmpChunks, 1);
}

// The fault: a chunk added after an odd last chunk whose padding byte is missing started one byte
// early, and every reader lost the chunks from there on.
TEST(WebPDescriptionWrite, AnUnpaddedLastChunkIsPaddedBeforeTheNewOnes) {
    // An EXIF chunk of odd length last, its padding byte cut off.
    auto exif = fixtures::ExifBlock(6);
    // Only a chunk of odd length has a padding byte that can be cut off, so an even block is made
    // one byte longer.
    if (exif.size() % 2 == 0)
        exif.push_back(0);
    fixtures::WebPOptions options;
    options.chunks = {{"EXIF", exif}};
    auto webp = fixtures::EncodeWebP(fixtures::QuartersWithAlpha(8, 8), options);
    // Taken before the cut, so its last chunk still has the padding byte that the write is
    // expected to put back.
    const auto original = RiffChunks(webp);
    ASSERT_EQ(original.back().type, "EXIF");
    webp.pop_back();
    // The RIFF size is corrected after the cut, so the missing padding is all that is wrong with
    // the file.
    const std::size_t riffSize = webp.size() - 8;
    // Stores the size with its lowest byte first: 300, which is 0x012C, becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        webp[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riffSize >> (8 * i));

    TempDir dir;
    const std::string path = dir.File("picture.webp");
    fixtures::WriteFile(path, webp);
    // Not ASCII: the EXIF chunk, without a description, stays as it is, and XMP goes after it.
    ASSERT_EQ(PictureMetadata::WriteDescription(path, kNonAscii).outcome, Outcome::Written);
    const auto written = fixtures::ReadFile(path);
    EXPECT_TRUE(WebPMuxer(written).IsValid());
    const auto chunks = RiffChunks(written);
    // Exactly one chunk more, the XMP: the caption is not ASCII, so the EXIF chunk is neither
    // replaced nor doubled.
    ASSERT_EQ(chunks.size(), original.size() + 1);
    EXPECT_EQ(chunks[original.size() - 1], original.back()) << "the EXIF chunk, padded again";
    EXPECT_EQ(chunks.back().type, "XMP ");
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-dc:Description"), kNonAscii);
    EXPECT_EQ(tags.Get("IFD0:Orientation"), "Rotate 90 CW");
}

TEST(WebPDescriptionWrite, ReadOnlyAndBrokenFilesAreLeftAsTheyAre) {
    TempDir dir;
    const std::string locked = dir.File("locked.webp");
    fixtures::WriteFile(locked, fixtures::EncodeWebP(fixtures::QuartersWithAlpha(8, 8)));
    fixtures::MakeReadOnly(locked);
    const auto lockedBytes = fixtures::ReadFile(locked);
    EXPECT_EQ(PictureMetadata::WriteDescription(locked, "Words").outcome, Outcome::ReadOnly);
    EXPECT_EQ(fixtures::ReadFile(locked), lockedBytes);

    // A chunk that runs past the end of the container.
    auto cut = fixtures::EncodeWebP(fixtures::QuartersWithAlpha(8, 8));
    // The first chunk's type is at bytes 12 to 15 and its size at 16 to 19, lowest byte first. The
    // chunk now claims at least 255 bytes.
    cut[16] = 0xFF;
    const std::string broken = dir.File("broken.webp");
    fixtures::WriteFile(broken, cut);
    EXPECT_EQ(PictureMetadata::WriteDescription(broken, "Words").outcome, Outcome::Damaged);
    EXPECT_EQ(fixtures::ReadFile(broken), cut);
    // A damaged file reads as one without a caption.
    EXPECT_EQ(PictureMetadata::ReadDescription(broken, {}), "");
}

TEST(WebPDescriptionWrite, ACatalogueRunTellsTheReadOnlyPictureOnce) {
    TempDir dir;
    for (const char* name : {"open.webp", "locked.webp"})
        fixtures::WriteFile(dir.File(name),
                            fixtures::EncodeWebP(fixtures::QuartersWithAlpha(12, 8)));
    fixtures::MakeReadOnly(dir.File("locked.webp"));
    // The prompt and the chooser are built before the document, so they are there when
    // OnNewDocument runs and are destroyed after it.
    RecordingPrompt prompt;
    FixedDirectoryChooser chooser(dir.Path());
    CVelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.FindPicture("open")->SetDescription("Open");
    doc.FindPicture("locked")->SetDescription("Locked");
    const auto summary = doc.WriteDescriptionsIntoPictures();
    // The refused picture does not stop the run: the other one is written, and each is counted
    // under its own outcome.
    EXPECT_EQ(summary.written, 1);
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(fixtures::ExiftoolTags(dir.File("open.webp")).Get("XMP-dc:Description"), "Open");
    ASSERT_EQ(prompt.Texts().size(), 1u);
    EXPECT_NE(prompt.Texts().front().find("File is read-only.\n" + dir.File("locked.webp")),
              std::string::npos)
        << prompt.Texts().front();
}

// Captions other programs put inside the files Vel writes beside: read in all the same.
struct InsideCase {
    // The expected caption is empty where the file has none or has only one that does not count.
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    const char* fileName;
    std::string expected;
};

class CaptionReadInside : public testing::TestWithParam<InsideCase> {};

TEST_P(CaptionReadInside, TakesTheFileOwnCaption) {
    TempDir dir;
    const std::string path = dir.File(GetParam().fileName);
    fixtures::WriteFile(path, GetParam().make());
    // No sidecars are passed, so the caption can come from the file alone.
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), GetParam().expected);
}

std::vector<std::uint8_t>
WebPWith(std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks) {
    fixtures::WebPOptions options;
    options.chunks = std::move(chunks);
    return fixtures::EncodeWebP(fixtures::QuartersWithAlpha(8, 8), options);
}

std::vector<std::uint8_t> HeifWith(fixtures::HeifCodec codec, const MetadataFields& fields) {
    fixtures::HeifOptions options;
    options.codec = codec;
    // Each block is set only if its field is, so a row can have EXIF alone, XMP alone or both that
    // disagree.
    if (fields.exifDescription)
        options.exif = fixtures::ExifTiff(fields);
    if (fields.xmpDescription)
        options.xmp = fixtures::XmpPacket(fields);
    return fixtures::EncodeHeif(fixtures::QuartersWithAlpha(16, 16), options);
}

std::vector<std::uint8_t> JxlWith(const MetadataFields& fields, bool compressed) {
    fixtures::JxlOptions options;
    if (fields.exifDescription)
        options.exif = fixtures::ExifTiff(fields);
    if (fields.xmpDescription)
        options.xmp = fixtures::XmpPacket(fields);
    options.compressBoxes = compressed;
    auto jxl = fixtures::EncodeJxl({fixtures::QuartersWithAlpha(16, 16)}, options);
    // The type of the box that holds Brotli-compressed metadata. Searching for it makes sure that
    // the row for compressed boxes does not pass on plain ones, nor the other way round.
    const std::string_view brob = "brob";
    EXPECT_EQ(std::search(jxl.begin(), jxl.end(), brob.begin(), brob.end()) != jxl.end(),
              compressed)
        << "the boxes are compressed as asked";
    return jxl;
}

// The rows copy kNonAscii when the table is built. Within one source file such objects are built
// from top to bottom, so the table must stay below that string.
const InsideCase kInsideCases[] = {
    {"WebPXmp",
     [] {
         return WebPWith({{"XMP ", Bytes(fixtures::XmpPacket(Described(kNonAscii, {})))}});
     },
     "p.webp", kNonAscii},
    {"WebPExif",
     [] {
         return WebPWith({{"EXIF", fixtures::ExifTiff(Described({}, "From EXIF"))}});
     },
     "p.webp", "From EXIF"},
    {"WebPExifAfterJpegPrefix",
     [] {
         // The length 6 is given because the prefix ends in two zero bytes, which the string would
         // otherwise lose. The TIFF block follows directly after it.
         auto exif = Bytes(std::string("Exif\0\0", 6));
         const auto tiff = fixtures::ExifTiff(Described({}, "Prefixed"));
         exif.insert(exif.end(), tiff.begin(), tiff.end());
         return WebPWith({{"EXIF", exif}});
     },
     "p.webp", "Prefixed"},
    {"WebPPlaceholder",
     [] {
         // A text that cameras fill in by themselves is no caption: the tag is there, yet the
         // expected result is empty.
         return WebPWith({{"EXIF", fixtures::ExifTiff(Described({}, "SONY DSC"))}});
     },
     "p.webp", ""},
    {"HeicExif", [] { return HeifWith(fixtures::HeifCodec::Hevc, Described({}, "From EXIF")); },
     "p.heic", "From EXIF"},
    {"HeicXmp", [] { return HeifWith(fixtures::HeifCodec::Hevc, Described(kNonAscii, {})); },
     "p.heic", kNonAscii},
    {"AvifDisagreeingXmpWins",
     [] { return HeifWith(fixtures::HeifCodec::Av1, Described("From XMP", "From EXIF")); },
     "p.avif", "From XMP"},
    {"JxlExif", [] { return JxlWith(Described({}, "From EXIF"), false); }, "p.jxl", "From EXIF"},
    {"JxlXmp", [] { return JxlWith(Described(kNonAscii, {}), false); }, "p.jxl", kNonAscii},
    {"JxlCompressedBoxes", [] { return JxlWith(Described("From XMP", "From EXIF"), true); },
     "p.jxl", "From XMP"},
    {"JxlBareCodestream", [] { return JxlWith({}, false); }, "p.jxl", ""},
};
INSTANTIATE_TEST_SUITE_P(Formats, CaptionReadInside, testing::ValuesIn(kInsideCases), RowName);

// The file's own caption is read; the description Vel writes goes beside it, the file untouched.
TEST(CaptionReadInside, HeifKeepsItsBytesAndTakesASidecar) {
    TempDir dir;
    const std::string path = dir.File("p.heic");
    const auto heif = HeifWith(fixtures::HeifCodec::Hevc, Described("Phone words", {}));
    fixtures::WriteFile(path, heif);
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "Mine").outcome, Outcome::Written);
    EXPECT_EQ(fixtures::ReadFile(path), heif);
    // With the sidecar passed in, its words win over those inside the file; without it, in the
    // next line, the file's own words are still there.
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {{path + ".xmp"}}), "Mine");
    EXPECT_EQ(PictureMetadata::ReadDescription(path, {}), "Phone words");
}

// What the camera recorded, kept in a HEIF's EXIF item, shows as a JPEG's does.
TEST(CaptionReadInside, HeifCameraRecord) {
    TempDir dir;
    const std::string path = dir.File("p.heic");
    MetadataFields fields = Described({}, "Words");
    // Only EXIF is put into this file, so the date and the model can have come from nowhere else.
    fields.exif = {{"Exif.Photo.DateTimeOriginal", "2024:05:01 10:20:30"},
                   {"Exif.Image.Model", "Phone 12"}};
    fixtures::HeifOptions options;
    options.exif = fixtures::ExifTiff(fields);
    fixtures::WriteFile(path, fixtures::EncodeHeif(fixtures::QuartersWithAlpha(16, 16), options));
    const auto record = PictureMetadata::ReadCameraRecord(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->camera, "Phone 12");
    // Checks only that a date was found, so the test does not depend on how it is worded.
    EXPECT_FALSE(record->dateTaken.empty());
}

} // namespace
