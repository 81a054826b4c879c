// Writes the seed corpora of the fuzz targets: small, valid files of every kind each target
// reads, so fuzzing starts from the structures that matter. Usage: vel_fuzz_seeds CORPUS_DIR
#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/storage/CatalogueWriter.h"
#include "pictures/metadata/PictureMetadata.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RawFixtures.h"
#include "support/TiffFixtures.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(std::uint8_t byte, Bytes& out) {
    out.push_back(byte);
}

// The casts keep only the low eight bits of each half, so a value above 0xFFFF loses its upper
// part without notice. The orientation tag 0x0112 goes out as 01 12 in big-endian order and as 12
// 01 in little-endian order.
void Put16(unsigned value, bool bigEndian, Bytes& out) {
    if (bigEndian) {
        Put(static_cast<std::uint8_t>(value >> 8), out);
        Put(static_cast<std::uint8_t>(value), out);
    } else {
        Put(static_cast<std::uint8_t>(value), out);
        Put(static_cast<std::uint8_t>(value >> 8), out);
    }
}

// The order has to be applied twice, to the two halves here and to the bytes of each half in
// Put16. In little-endian order 8 becomes 08 00 00 00; in big-endian order it becomes 00 00 00 08.
void Put32(unsigned value, bool bigEndian, Bytes& out) {
    if (bigEndian) {
        Put16(value >> 16, true, out);
        Put16(value & 0xFFFF, true, out);
    } else {
        Put16(value & 0xFFFF, false, out);
        Put16(value >> 16, false, out);
    }
}

// The JPEG with an APP1 EXIF segment right after SOI: IFD0 holds the orientation tag (or, when
// there is none, an ImageWidth tag), then an empty next-IFD link.
Bytes WithExif(const Bytes& jpeg, std::optional<int> orientation, bool bigEndian) {
    // The TIFF block is built apart from the JPEG because its size goes into the segment's length,
    // and because the offsets inside it count from its own first byte. It comes to 26 bytes: an
    // 8-byte header, a 2-byte entry count, one 12-byte entry and the 4-byte link.
    Bytes tiff;
    Put(bigEndian ? 'M' : 'I', tiff);
    Put(bigEndian ? 'M' : 'I', tiff);
    Put16(42, bigEndian, tiff);
    // IFD0 starts at offset 8, straight after this header. Anything put between the two would have
    // to raise the number.
    Put32(8, bigEndian, tiff);
    Put16(1, bigEndian, tiff);
    Put16(orientation ? 0x0112 : 0x0100, bigEndian, tiff);
    // Type 3 is a SHORT, with a count of one. Such a value is stored in the entry itself instead
    // of behind an offset.
    Put16(3, bigEndian, tiff);
    Put32(1, bigEndian, tiff);
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order, so
    // the value comes first and two zero bytes fill the rest. Writing it with Put32 would misplace
    // it in a big-endian block. Without an orientation the value is an image width of 64.
    Put16(static_cast<unsigned>(orientation.value_or(64)), bigEndian, tiff);
    Put16(0, bigEndian, tiff);
    Put32(0, bigEndian, tiff);

    // The length is given because the header ends in two NUL bytes; built from the bare literal,
    // the string would stop after "Exif".
    const std::string exifHeader("Exif\0\0", 6);
    // The first two bytes are SOI, so the JPEG passed in must have at least those.
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    Put(0xFF, out);
    Put(0xE1, out);
    // A JPEG segment's length counts its own two bytes but not the marker: 2 + 6 + 26 = 34. It is
    // big-endian whatever order the TIFF block uses.
    Put16(static_cast<unsigned>(2 + exifHeader.size() + tiff.size()), true, out);
    out.insert(out.end(), exifHeader.begin(), exifHeader.end());
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Puts a choosing byte before a file. Targets that take one read it from data[0] and treat the
// rest as the file, so a seed saved without it would lose its real first byte.
Bytes Prefixed(std::uint8_t first, const Bytes& rest) {
    Bytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The target's folder is made on its first seed; create_directories accepts one that already
// exists.
void Save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(dir);
    fixtures::WriteFile((dir / name).string(), bytes);
}

void SaveText(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    Save(dir, name, Bytes(text.begin(), text.end()));
}

Bytes Jpeg(int width, int height, fixtures::Subsampling subsampling, bool progressive = false) {
    return fixtures::EncodeJpeg(fixtures::MakePattern(width, height), 75, subsampling, progressive);
}

// Frame i is moved right and down by i and made smaller by i, so each ends at the screen's lower
// right corner: on a 10 by 10 screen the third frame starts at 2 and is 8 wide. The number of
// frames must therefore stay below both sides, or a frame would have no pixels left.
Bytes Gif(int width, int height, int frames, bool interlaced, const std::filesystem::path& work) {
    std::vector<fixtures::GifFrame> list;
    for (int i = 0; i < frames; ++i) {
        fixtures::GifFrame frame;
        frame.left = i;
        frame.top = i;
        frame.width = width - i;
        frame.height = height - i;
        frame.transparentIndex = i == 1 ? 3 : -1;
        frame.indices.resize(static_cast<std::size_t>(frame.width) * frame.height);
        // Runs of three pixels share a colour number, kept within 0 to 15. In the second frame
        // pixels 6 to 8 get 6 / 3 + 1 = 3, the number made transparent there, so the transparency
        // does show up in the raster.
        for (std::size_t p = 0; p < frame.indices.size(); ++p)
            frame.indices[p] = static_cast<std::uint8_t>((p / 3 + i) % 16);
        list.push_back(frame);
    }
    // GifPastItsScreen writes into this folder without making it, so Gif has to run first, as it
    // does in main.
    std::filesystem::create_directories(work / "gifs");
    // Each call uses the same file name, which works because the bytes are read back before the
    // next call.
    const std::string path = (work / "gifs" / "seed.gif").string();
    fixtures::WriteGif(path, width, height, list, interlaced);
    return fixtures::ReadFile(path);
}

// A screen smaller than its first frame, a frame reaching past its corner and one wholly off it.
Bytes GifPastItsScreen(const std::filesystem::path& work) {
    std::vector<fixtures::GifFrame> list;
    // Measured against the 10 by 8 screen below: the first frame covers all of it and more, the
    // second spans 6 to 14 across and 5 to 13 down, so only 4 by 3 pixels show, and the third
    // starts at column 11, beyond the right edge.
    for (const auto [left, top, width, height] :
         {std::array{0, 0, 14, 12}, std::array{6, 5, 8, 8}, std::array{11, 2, 3, 3}}) {
        fixtures::GifFrame frame;
        frame.left = left;
        frame.top = top;
        frame.width = width;
        frame.height = height;
        // The left edge of 6 picks out the second frame, the only one given a transparent colour
        // and a disposal. Moving that frame means changing both tests.
        frame.transparentIndex = left == 6 ? 2 : -1;
        frame.disposal = left == 6 ? 2 : 0;
        for (int p = 0; p < width * height; ++p)
            frame.indices.push_back(static_cast<std::uint8_t>((p / 5 + left) % 16));
        list.push_back(frame);
    }
    const std::string path = (work / "gifs" / "past.gif").string();
    fixtures::WriteGif(path, 10, 8, list);
    return fixtures::ReadFile(path);
}

std::string Catalogue(const std::filesystem::path& work) {
    // The names mix upper and lower case extensions and include an ampersand, which XML has to
    // escape. All three files hold the same JPEG bytes, anim.gif too.
    for (const char* name : {"beach.JPG", "anim.gif", "Sea & Sky.jpg"})
        fixtures::WriteFile((work / name).string(), Jpeg(8, 8, fixtures::Subsampling::S420));
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    document.SetDirectory(work.string());
    document.ScanDirectory();
    document.SetName("Summer");
    // The line breaks, ampersand and angle brackets make the writer deal with characters that XML
    // treats specially, and the pictures' descriptions add a CR LF pair.
    document.SetDescription("Two\nlines & <more>");
    for (int slot = 0; slot < document.GetPictureCount(); ++slot)
        document.GetPicture(slot)->SetDescription("Picture " + std::to_string(slot) + "\r\nof 3");
    // If the document cannot be serialised the text is empty, and main saves an empty seed.
    return CatalogueWriter::Serialise(document).value_or("");
}

} // namespace

// Returns 2 for a wrong number of arguments and 0 once every seed is written. The seeds are made
// from a few shared pictures, with a work folder for fixtures and metadata writers that need a
// file on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vel_fuzz_seeds CORPUS_DIR\n", stderr);
        return 2;
    }
    // Throws log messages away, so the catalogue and metadata code used below prints nothing
    // through the log.
    debuglog::SetSink([](std::string_view) {});
    const std::filesystem::path corpus = argv[1];
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "vel-fuzz-seeds";
    // The folder's name is fixed, so files from a run that stopped early may still be there; they
    // go before anything is written. For the same reason two runs must not overlap.
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);

    using fixtures::Subsampling;
    const Bytes plain = Jpeg(16, 8, Subsampling::S420);
    // Neither 19 nor 13 is a multiple of 8, so the last blocks in both directions are only partly
    // filled.
    const Bytes odd = Jpeg(19, 13, Subsampling::S422);
    const Bytes gray = Jpeg(8, 16, Subsampling::Gray);
    const Bytes progressive = Jpeg(24, 16, Subsampling::S444, true);
    const Bytes stillGif = Gif(12, 9, 1, false, work);
    const Bytes animatedGif = Gif(10, 10, 3, false, work);
    const Bytes interlacedGif = Gif(9, 14, 1, true, work);

    const auto exif = corpus / "exif_orientation";
    // The target turns this byte into the orientation it writes, 1 + byte % 8: here 5 asks for 6.
    // The next seeds hold 6 and ask for 3, hold 3 and ask for 8, and hold no orientation and ask
    // for 1, so each patch differs from what is stored.
    Save(exif, "plain", Prefixed(5, plain));
    Save(exif, "le-orientation-6", Prefixed(2, WithExif(plain, 6, false)));
    Save(exif, "be-orientation-3", Prefixed(7, WithExif(odd, 3, true)));
    Save(exif, "exif-without-tag", Prefixed(0, WithExif(gray, std::nullopt, false)));

    // A still's EXIF block with Apple's maker note, whole and cut inside the note.
    const auto live = corpus / "live_photo_identifier";
    const Bytes appleExif = fixtures::AppleMakerNoteExif("5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E");
    // No choosing byte here: the target reads its whole input as the EXIF block.
    Save(live, "apple-maker-note", appleExif);
    Save(live, "apple-maker-note-cut",
         Bytes(appleExif.begin(), appleExif.begin() + static_cast<long>(appleExif.size() - 20)));

    // The first byte's lowest bit chooses the file's kind: 0 JPEG, 1 GIF.
    const auto image = corpus / "image_thumbnail";
    Save(image, "jpeg-420", Prefixed(0, plain));
    Save(image, "jpeg-422-odd-size", Prefixed(0, odd));
    Save(image, "jpeg-gray", Prefixed(0, gray));
    Save(image, "jpeg-progressive", Prefixed(0, progressive));
    Save(image, "jpeg-exif-orientation-6", Prefixed(0, WithExif(odd, 6, false)));
    Save(image, "jpeg-truncated",
         Prefixed(0, Bytes(plain.begin(), plain.begin() + static_cast<long>(plain.size() / 2))));
    Save(image, "gif-still", Prefixed(1, stillGif));
    Save(image, "gif-animated", Prefixed(1, animatedGif));
    Save(image, "gif-interlaced", Prefixed(1, interlacedGif));

    // The first byte chooses the transformation (its value modulo 5).
    const auto gif = corpus / "gif_transform";
    // The byte is an index into kAllTransformations, and the seed names follow that order; if the
    // order changes, the names no longer tell the truth.
    Save(gif, "still-rotate90", Prefixed(0, stillGif));
    Save(gif, "animated-rotate180", Prefixed(1, animatedGif));
    Save(gif, "interlaced-rotate270", Prefixed(2, interlacedGif));
    Save(gif, "animated-flipx", Prefixed(3, animatedGif));
    Save(gif, "still-flipy", Prefixed(4, stillGif));
    Save(gif, "past-its-screen-rotate90", Prefixed(0, GifPastItsScreen(work)));
    // A frame with neither its own table nor a global one passes the target's FitsItsTable
    // whatever colour numbers it holds, which is the case this seed aims at.
    Save(gif, "without-colour-table-flipx",
         Prefixed(3, fixtures::CutGlobalColourTable(animatedGif, 0)));

    // The first byte chooses the kind (its value modulo 5): 0 a JPEG, 1 the XMP sidecar of a
    // GIF, 2 a PNG, 3 a WebP, 4 a HEIF. The captions are Vel's own, written into every family;
    // the EXIF one carries an orientation. The HEIF and the JPEG XL carry another program's.
    const auto metadata = corpus / "picture_metadata";
    // WriteDescription works on a path, so the JPEG goes through a file in the work folder. The
    // file is reused by each call and read back at once.
    const auto captioned = [&](const Bytes& jpeg, const std::string& text) {
        const std::string path = (work / "captioned.jpg").string();
        fixtures::WriteFile(path, jpeg);
        PictureMetadata::WriteDescription(path, text);
        return fixtures::ReadFile(path);
    };
    Save(metadata, "jpeg-plain", Prefixed(0, plain));
    Save(metadata, "jpeg-ascii-caption", Prefixed(0, captioned(plain, "Harbour at dawn")));
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it. The text is not ASCII, unlike the caption before it,
    // and the JPEG already has a big-endian EXIF block for the write to cope with.
    Save(metadata, "jpeg-utf8-caption-over-exif",
         Prefixed(0, captioned(WithExif(odd, 6, true), "Stra\xC3\x9F"
                                                       "e \xE2\x80\x93 \xC3\x86r\xC3\xB8")));
    {
        const std::string pngPath = (work / "captioned.png").string();
        fixtures::WriteFile(pngPath, fixtures::EncodePng(fixtures::QuartersWithAlpha(6, 4)));
        PictureMetadata::WriteDescription(pngPath, "Quarters");
        Save(metadata, "png-caption", Prefixed(2, fixtures::ReadFile(pngPath)));
    }
    {
        const std::string webpPath = (work / "captioned.webp").string();
        fixtures::WebPOptions options;
        options.kind = fixtures::WebPKind::Lossy;
        // The orientation puts an EXIF block in the file before the caption is written, so the
        // writer meets existing metadata.
        options.exifOrientation = 6;
        fixtures::WriteFile(webpPath,
                            fixtures::EncodeWebP(fixtures::QuartersWithAlpha(6, 4), options));
        PictureMetadata::WriteDescription(webpPath, "Quarters \xE2\x80\x93 lossy");
        Save(metadata, "webp-caption", Prefixed(3, fixtures::ReadFile(webpPath)));
        Save(metadata, "webp-lossless-plain",
             Prefixed(3, fixtures::EncodeWebP(fixtures::QuartersWithAlpha(5, 3))));
    }
    {
        // Written by hand instead of by PictureMetadata, so the reader also gets a packet laid out
        // differently from its own; the HEIF and the JPEG XL share it.
        const std::string packet =
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
            "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>"
            "<rdf:Alt><rdf:li xml:lang=\"x-default\">From a phone</rdf:li></rdf:Alt>"
            "</dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
        fixtures::HeifOptions heif;
        heif.exif = fixtures::ExifBlock(6);
        heif.xmp = packet;
        Save(metadata, "heic-exif-xmp",
             Prefixed(4, fixtures::EncodeHeif(fixtures::QuartersWithAlpha(8, 8), heif)));
        fixtures::JxlOptions jxl;
        jxl.exif = fixtures::ExifBlock(3);
        jxl.xmp = packet;
        jxl.compressBoxes = true;
        // Kind 4 makes the target name this file p.heic although it holds a JPEG XL. That suits
        // it, since the target goes by the sniffed content when it decides where to look for the
        // written text.
        Save(metadata, "jxl-boxes",
             Prefixed(4, fixtures::EncodeJxl({fixtures::QuartersWithAlpha(8, 8)}, jxl)));
    }
    {
        const std::string gifPath = (work / "sidecar.gif").string();
        fixtures::WriteFile(gifPath, stillGif);
        PictureMetadata::WriteDescription(gifPath, "Flags in the wind");
        // Only the sidecar is saved, not the GIF: the target writes a six-byte "GIF89a" file of
        // its own and puts these bytes beside it as p.gif.xmp.
        Save(metadata, "sidecar", Prefixed(1, fixtures::ReadFile(gifPath + ".xmp")));
    }

    const auto catalogue = corpus / "catalogue_reader";
    SaveText(catalogue, "written", Catalogue(work));
    SaveText(catalogue, "empty-root", "<?xml version='1.0'?><Pictures/>");
    // Covers shapes the writer's own seed may lack: a Picture inside an unknown element, CDATA, an
    // empty FileName, comments, and the same letter as a decimal and a hexadecimal reference (233
    // is E9).
    SaveText(catalogue, "nested-and-odd",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- kept -->\n<Pictures><Directory>x"
             "</Directory><a><Picture><Description><![CDATA[c & d]]></Description>"
             "<FileName>beach</FileName></Picture></a><Picture><FileName/></Picture>"
             "<Document><Name>&#233;t&#xE9; &amp; &lt;</Name><Description><!--first-->"
             "</Description></Document></Pictures>");

    const fixtures::RgbaImage quarters = fixtures::QuartersWithAlpha(12, 10);
    const fixtures::RgbaImage opaque = fixtures::Opaque(fixtures::MakePattern(9, 7));
    const auto png = corpus / "png_image";
    // An empty orientation is passed on as it is, which differs from 1: that one states an upright
    // picture.
    const auto pngOf = [](const fixtures::RgbaImage& picture, fixtures::PngKind kind,
                          bool interlaced, std::optional<int> orientation) {
        fixtures::PngOptions options;
        options.kind = kind;
        options.interlaced = interlaced;
        options.exifOrientation = orientation;
        return fixtures::EncodePng(picture, options);
    };
    Save(png, "rgba8", pngOf(quarters, fixtures::PngKind::Rgba8, false, std::nullopt));
    Save(png, "rgb16-interlaced", pngOf(opaque, fixtures::PngKind::Rgb16, true, std::nullopt));
    Save(png, "palette-transparent", pngOf(quarters, fixtures::PngKind::Palette, false, 1));
    Save(png, "gray-exif-6", pngOf(opaque, fixtures::PngKind::Gray8, false, 6));

    const auto webp = corpus / "webp_image";
    Save(webp, "lossless-alpha", fixtures::EncodeWebP(quarters));
    Save(webp, "lossy-exif-6", fixtures::EncodeWebP(opaque, {fixtures::WebPKind::Lossy, 6}));
    Save(webp, "lossy-alpha", fixtures::EncodeWebP(quarters, {fixtures::WebPKind::Lossy}));
    const auto heif = corpus / "heif_image";
    // The braces fill HeifOptions by position, so reordering its fields would change these seeds
    // or stop them compiling. Orientation 6 is a turn alone, while 7 also mirrors and so needs
    // both irot and imir.
    Save(heif, "heic-irot-6", fixtures::EncodeHeif(quarters, {fixtures::HeifCodec::Hevc, 6}));
    Save(heif, "heic-alpha", fixtures::EncodeHeif(opaque, {fixtures::HeifCodec::Hevc, 1, true}));
    Save(heif, "avif-irot-imir-7", fixtures::EncodeHeif(quarters, {fixtures::HeifCodec::Av1, 7}));
    Save(heif, "heic-thumbnail-2",
         fixtures::EncodeHeif(quarters, {fixtures::HeifCodec::Hevc, 2, false, 8}));
    const auto jxl = corpus / "jxl_image";
    Save(jxl, "lossless-alpha", fixtures::EncodeJxl({quarters}, {true, 1, true}));
    Save(jxl, "lossy-orientation-6", fixtures::EncodeJxl({opaque}, {false, 6, false}));
    // Both frames are the same 12 by 10 picture; the seed is there for its frame structure, not
    // for movement.
    Save(jxl, "animated", fixtures::EncodeJxl({quarters, fixtures::QuartersWithAlpha(12, 10)}));
    Save(webp, "animated",
         fixtures::EncodeAnimatedWebP({quarters, fixtures::QuartersWithAlpha(12, 10)}));

    const auto raw = corpus / "raw_image";
    const auto dng = [](int previewSide, int orientation, bool colorMatrix) {
        fixtures::DngOptions options;
        options.scene = fixtures::Quarters(16, 12);
        options.previewWidth = previewSide;
        // Keeps the 4 to 3 shape of the 16 by 12 scene in whole numbers: 64 gives 48, 8 gives 6,
        // and 0 gives 0 for the seed with sensor data only.
        options.previewHeight = previewSide * 3 / 4;
        options.orientation = orientation;
        options.colorMatrix = colorMatrix;
        return fixtures::MakeDng(options);
    };
    Save(raw, "dng-preview-orientation-6", dng(64, 6, true));
    Save(raw, "dng-sensor-data-only", dng(0, 3, true));
    Save(raw, "dng-unknown-camera", dng(8, 8, false));
    const Bytes whole = dng(64, 1, true);
    // Drops the last 40 bytes, so offsets near the start can point past the end of the file.
    Save(raw, "dng-cut",
         Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() - 40)));

    std::filesystem::remove_all(work);
    return 0;
}
